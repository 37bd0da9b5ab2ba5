#pragma once

#include <QObject>

class QApplication;

// Makes Enter (Return or the keypad's Enter) press the focused button, as Space does, everywhere in the
// application: Qt lets only a dialog's buttons take Enter, and users of both common desktops expect it of every
// button. It acts only on a key the button itself left unhandled, so a button that takes Enter already (a
// dialog's default button, a side-bar entry) is pressed once, and line edits keep their own Enter. Checkable
// buttons keep Enter for the dialog's default button. Installed once on the application.
class EnterPressesButtons : public QObject
{
    Q_OBJECT
public:
    static void install(QApplication *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
