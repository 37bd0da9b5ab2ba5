#pragma once

#include "components/feedback/overlay_notification_widget.h"

#include <QCoroTask>
#include <QWidget>
#include <exception>

class FormValidatorBloc;
class LoadingButton;
class MyOutlineTextField;
class QLabel;
class QToolButton;
struct FormValidatorData;

// The sign-in screen: a matricule and a password in a card at the centre of the page, a refresh button in
// the bottom-right corner. A successful sign-in stores the session and runs the start-up decision again.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    // Deletes the stored session (without waiting) and starts the start-up again.
    void onReload();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildCard();
    void _apply(const FormValidatorData &data);
    void _onUsernameChanged(const QString &text);
    void _onPasswordChanged(const QString &text);
    void _onSubmitRequested();
    QCoro::Task<void> _submit();
    // The card for a failed sign-in.
    static const OverlayNotificationWidget &_failureNotification(const std::exception_ptr &error);

    FormValidatorBloc *_bloc;
    QWidget *_block = nullptr;
    QLabel *_logo = nullptr;
    MyOutlineTextField *_matricule = nullptr;
    MyOutlineTextField *_password = nullptr;
    LoadingButton *_submitButton = nullptr;
    QToolButton *_reloadButton = nullptr;
};
