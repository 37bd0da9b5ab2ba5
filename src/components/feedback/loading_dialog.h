#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

// Closes one progress dialog. The dialog is removed exactly once: by the first close(), or, when close()
// came before the dialog's first frame, right after that frame.
class LoadingDialogController : public QObject, public std::enable_shared_from_this<LoadingDialogController>
{
    Q_OBJECT
public:
    // Asks for the dialog to be removed; completes once it has been. Any number of calls, at any time:
    // they all wait for the one removal.
    QCoro::Task<void> close();

    bool isClosed() const { return _closed; }
    // A line under the spinner, such as how many documents of all are done ("3 / 12").
    void setProgressText(const QString &text);
    QString progressText() const { return _progressText; }

Q_SIGNALS:
    void closed();
    void progressTextChanged(const QString &text);

private:
    friend class LoadingDialog;
    friend std::shared_ptr<LoadingDialogController> showLoadingDialog(QWidget *context);

    // The dialog, once drawn, hands over the action that removes it.
    void _setCallback(std::function<void()> closeAction);
    void _runCloseAction();
    void _complete();

    QString _progressText;
    bool _closeRequested = false;
    bool _closed = false;
    std::function<void()> _closeAction;
};

// Covers the whole window (the outermost navigator above `context`, side bar included) with a dimmed barrier and a
// spinner until the returned controller closes it. Clicks on the barrier and Escape do nothing. Returns at once, before
// the dialog has been drawn.
std::shared_ptr<LoadingDialogController> showLoadingDialog(QWidget *context);
