#include "components/after_first_frame.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

class FirstFrameWatcher : public QObject
{
public:
    FirstFrameWatcher(QWidget *widget, std::function<void()> callback)
        : QObject(widget), _widget(widget), _callback(std::move(callback))
    {
        widget->installEventFilter(this);
        widget->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _widget && event->type() == QEvent::Paint) {
            _widget->removeEventFilter(this);
            // Queued: the paint this event starts finishes first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> callback = std::move(_callback);
                    deleteLater();
                    callback();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *_widget;
    std::function<void()> _callback;
};

} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> callback)
{
    new FirstFrameWatcher(widget, std::move(callback));
}
