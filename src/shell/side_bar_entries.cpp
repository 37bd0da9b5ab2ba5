#include "shell/side_bar_entries.h"

#include "shell/side_bar_accessible.h"

#include <QAccessible>

SideBarEntries::SideBarEntries(QWidget *parent) : QWidget(parent)
{
    // Installed by the first side bar, before anything can ask for its interfaces.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&sideBarAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setObjectName(QStringLiteral("sideBarEntries"));
    setAccessibleName(QStringLiteral("Menu principal"));
}
