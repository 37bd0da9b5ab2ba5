#pragma once

#include <QCoroTask>
#include <QWidget>

class CircleAvatarLetters;
class QLabel;
class QToolButton;

// The user card at the foot of the side bar: the signed-in user's avatar, abbreviated name and type, and
// the sign-out control. The user is read from the registry whenever the card is shown.
class SideBarBottomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SideBarBottomWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void _readUser();
    QColor _backgroundColor() const;
    QWidget *_getUserType();
    QCoro::Task<void> _disconnet();

    CircleAvatarLetters *_avatar;
    QLabel *_name;
    QToolButton *_signOut;
    bool _hovered = false;
    bool _signingOut = false;
};
