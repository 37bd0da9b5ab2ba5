#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <exception>
#include <functional>

class ErrorScreenBase;
class TransferProgressView;

// The area of a screen whose content comes from a load: a centred spinner while it runs (how much has
// arrived instead, once the reply has told its length), the error view the failure calls for, or the
// content. The content widget is made once and kept, so that what the user
// typed in it survives later loads.
class LoadStateView : public QStackedWidget
{
    Q_OBJECT
public:
    explicit LoadStateView(QWidget *content, QWidget *parent = nullptr);

    void showLoading();
    // While loading: `total` <= 0 keeps the spinner.
    void showArrived(qint64 done, qint64 total);
    // NotFoundScreen, WrongThingScreen or NetworkErrorScreen (whose retry runs `onRetry`), by the error.
    void showError(std::exception_ptr error, std::function<void()> onRetry);
    void showContent();

    ErrorScreenBase *errorView() const { return _error; }

private:
    void _switchTo(QWidget *view);
    void _dropErrorView();

    QWidget *_spinner;
    QWidget *_indicator;
    TransferProgressView *_arrived;
    QWidget *_content;
    ErrorScreenBase *_error = nullptr;
    // The control of the content that had the focus when a load hid it, and whether the focus waits for
    // what the load brings.
    QPointer<QWidget> _contentFocus;
    bool _focusAwaited = false;
};
