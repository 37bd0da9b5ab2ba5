#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps a top-level window's size, position and maximised state across starts, in the user's settings
// (on Linux ~/.config/Tallyvane/Tallyvane.conf). Restores them when made, so before the window is shown;
// saves them when the window closes. A first start, or a place no screen shows any more, opens the
// window centred on the primary screen at a size that fits it.
class WindowGeometry : public QObject
{
public:
    explicit WindowGeometry(QWidget *window);

    // The window's size when nothing is remembered: its design size, shrunk to fit `available`.
    static QSize firstStartSize(QSize designSize, QSize minimum, QRect available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _restore();
    void _save() const;

    QWidget *_window;
};
