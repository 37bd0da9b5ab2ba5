#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

// An indeterminate circular progress indicator: an arc that turns while it grows and shrinks. It only
// animates while shown.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit CircularProgressIndicator(const QColor &color, int diameter = 36, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QColor _color;
    int _diameter;
    QBasicTimer _frameTimer;
    QElapsedTimer _clock;
};
