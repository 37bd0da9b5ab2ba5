#include "components/feedback/loading_dialog.h"

#include "components/after_first_frame.h"
#include "components/feedback/circular_progress_indicator.h"
#include "components/theme.h"
#include "navigation/navigator.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// The modal route's page: a barrier that swallows every click and key, with the spinner in its centre.
class LoadingDialog : public QWidget
{
public:
    explicit LoadingDialog(std::shared_ptr<LoadingDialogController> controller) : _controller(std::move(controller))
    {
        setObjectName(QStringLiteral("loadingDialog"));
        setAccessibleName(QStringLiteral("Chargement"));
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addWidget(new CircularProgressIndicator(Theme::current().primary), 0, Qt::AlignCenter);
        auto *progress = new QLabel(this);
        progress->setObjectName(QStringLiteral("loadingDialogProgress"));
        progress->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: 500; }"));
        progress->setAlignment(Qt::AlignCenter);
        progress->setText(_controller->progressText());
        connect(_controller.get(), &LoadingDialogController::progressTextChanged, progress, &QLabel::setText);
        layout->addWidget(progress, 0, Qt::AlignCenter);
        layout->addStretch();
    }

    ~LoadingDialog() override
    {
        // Gone with its navigator: whoever waits for the close must not wait for ever. Later, not from
        // inside a destructor.
        QMetaObject::invokeMethod(
            _controller.get(), [controller = _controller] { controller->_complete(); }, Qt::QueuedConnection);
    }

    // Registers, once, the action that removes this dialog from the navigator holding it.
    void registerCloseAction(Navigator *navigator)
    {
        QPointer<Navigator> holder(navigator);
        QPointer<LoadingDialog> self(this);
        _controller->_setCallback([holder, self] {
            if (!holder || !self)
                return;
            if (const Route *route = holder->routeOf(self))
                holder->removeRoute(route);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 138));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
    // Tab must not walk to the controls under the barrier.
    bool focusNextPrevChild(bool) override { return true; }

private:
    std::shared_ptr<LoadingDialogController> _controller;
};

QCoro::Task<void> LoadingDialogController::close()
{
    const std::shared_ptr<LoadingDialogController> self = shared_from_this(); // alive while awaited
    if (!_closeRequested) {
        _closeRequested = true;
        if (_closeAction)
            _runCloseAction();
    }
    if (!_closed)
        co_await qCoro(self.get(), &LoadingDialogController::closed);
}

void LoadingDialogController::setProgressText(const QString &text)
{
    _progressText = text;
    Q_EMIT progressTextChanged(text);
}

void LoadingDialogController::_setCallback(std::function<void()> closeAction)
{
    _closeAction = std::move(closeAction);
    if (_closeRequested)
        _runCloseAction();
}

void LoadingDialogController::_runCloseAction()
{
    const std::function<void()> action = std::exchange(_closeAction, {});
    action();
    _complete();
}

void LoadingDialogController::_complete()
{
    if (_closed)
        return;
    _closed = true;
    Q_EMIT closed();
}

std::shared_ptr<LoadingDialogController> showLoadingDialog(QWidget *context)
{
    auto controller = std::make_shared<LoadingDialogController>();
    // The outermost navigator above the caller: the dialog covers the whole window, side bar included.
    Navigator *navigator = Navigator::of(context, true);
    if (!navigator) {
        controller->_setCallback([] {}); // nothing to cover: closing completes at once
        return controller;
    }
    auto *dialog = new LoadingDialog(controller);
    navigator->pushModal(dialog);
    dialog->setFocus();
    QPointer<Navigator> holder(navigator);
    afterFirstFrame(dialog, [dialog, holder] {
        if (holder)
            dialog->registerCloseAction(holder);
    });
    return controller;
}
