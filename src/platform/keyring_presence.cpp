/*
 * Looks for the Secret Service on the D-Bus session bus on Unix systems other than macOS. On every
 * other platform it answers true without asking.
 */
#include "platform/keyring_presence.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>
#endif

namespace KeyringPresence {

bool available()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString secretService = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false; // no session bus: nothing could provide the service
    // A running provider answers at once. Otherwise the bus may still be able to start one on
    // demand, and activatableServiceNames lists those services.
    if (bus->isServiceRegistered(secretService))
        return true;
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    // A failed D-Bus call counts as no keyring.
    return startable.isValid() && startable.value().contains(secretService);
#else
    return true;
#endif
}

} // namespace KeyringPresence
