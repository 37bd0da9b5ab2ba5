#include "components/after_first_frame.h"

#include <QCoreApplication>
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
        // Every paint of the application is looked at, not only the widget's: a window whose pages cover it
        // entirely never paints itself, only its children do.
        QCoreApplication::instance()->installEventFilter(this);
        widget->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && _isWithinWidget(watched)) {
            QCoreApplication::instance()->removeEventFilter(this);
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
    bool _isWithinWidget(QObject *object) const
    {
        return object == _widget || (object->isWidgetType() && _widget->isAncestorOf(static_cast<QWidget *>(object)));
    }

    QWidget *_widget;
    std::function<void()> _callback;
};

} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> callback)
{
    new FirstFrameWatcher(widget, std::move(callback));
}
