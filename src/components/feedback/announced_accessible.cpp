/*
 * Registers, once per process, a factory that gives the named feedback widgets the Notification
 * role. The static initialiser makes repeated calls harmless, since its lambda runs only on the
 * first call.
 */
#include "components/feedback/announced_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// By class name: the classes and every class derived from them (the error views' variants).
QAccessibleInterface *announcedAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Qt calls the factory with each class name up the object's class chain. Any other name
    // returns null, so Qt falls back to its usual interfaces.
    if (widget
        && (className == QLatin1String("NotificationCard") || className == QLatin1String("MessageBar")
            || className == QLatin1String("ErrorScreenBase") || className == QLatin1String("ScreenReaderNotice")
            || className == QLatin1String("PoliteAnnouncement")))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAnnouncedAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&announcedAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
