#pragma once

#include <QCoroTask>
#include <QWidget>

class LoadingButton;
class MyOutlineTextField;
class QVBoxLayout;

// The password change ("settings"): the current and the new password, hidden, checked on submission and
// sent to the backend; a success signs the user out. Also opens the billing-address upload.
class SettingPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _redraw();
    bool _onValid();
    QCoro::Task<void> _onSubmit();
    void _onLoadAddresses();

    QString _currentPassword;
    QString _newPassword;
    bool _submitted = false;
    bool _loading = false;

    MyOutlineTextField *_currentField;
    MyOutlineTextField *_newField;
    LoadingButton *_submit;
    LoadingButton *_addresses;
    QWidget *_column;
};
