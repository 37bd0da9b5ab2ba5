#pragma once

#include <QPointer>
#include <QWidget>

class Navigator;
class QLabel;
class QToolButton;

// A page's top bar: its title and, when the page's navigator holds a page beneath it, a back arrow that
// makes a back request (unless the page asks for none).
class AppBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barHeight = 64;

    enum class BackArrow { WhenPageBeneath, Never };

    explicit AppBar(const QString &title, QWidget *parent = nullptr, BackArrow backArrow = BackArrow::WhenPageBeneath);

    QToolButton *backButton() const { return _back; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _onBack();
    void _updateBack();

    QPointer<Navigator> _navigator;
    QToolButton *_back;
    QLabel *_title;
    BackArrow _backArrow;
};
