/*
 * Makes screen readers speak a focused widget, or the current item of an item view, again by
 * sending Qt focus events. reannounceFocused first drops the widget's cached interface;
 * announceCurrentItem defers reportCurrentItem to the next event-loop turn.
 */
#include "components/focus_reannouncement.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QWidget>

void reannounceFocused(QWidget *widget)
{
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    // Deleting the cached interface means the next query builds a new one with a new id, so the
    // focus event below is about an object not yet announced.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
    QAccessibleEvent focus(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void reportCurrentItem(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !view->hasFocus() || !current.isValid())
        return;
    QAccessibleInterface *viewInterface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = viewInterface ? viewInterface->tableInterface() : nullptr;
    QAccessibleInterface *item = table ? table->cellAt(current.row(), current.column()) : nullptr;
    if (!item)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    // The child index ties the focus to the cell, so the item is said rather than the view alone.
    focus.setChild(viewInterface->indexOfChild(item));
    QAccessible::updateAccessibility(&focus);
}

void announceCurrentItem(QAbstractItemView *view)
{
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(view, [view] { reportCurrentItem(view); }, Qt::QueuedConnection);
}
