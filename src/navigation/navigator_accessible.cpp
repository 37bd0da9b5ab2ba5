/*
 * Gives assistive technology a navigator whose children are only the widgets it shows. A factory,
 * installed once, answers each Navigator object with a NavigatorAccessible. Its count, lookup and
 * index all rebuild the same list from the navigator's child widgets, so the three agree however
 * pages are pushed and popped.
 */
#include "navigation/navigator_accessible.h"

#include "navigation/navigator.h"

namespace {

QAccessibleInterface *navigatorAccessible(const QString &className, QObject *object)
{
    // For any other class name this returns null, which leaves the object to other factories or
    // Qt's own interfaces.
    if (className != QLatin1String(Navigator::staticMetaObject.className()))
        return nullptr;
    auto *navigator = qobject_cast<Navigator *>(object);
    return navigator ? new NavigatorAccessible(navigator) : nullptr;
}

} // namespace

NavigatorAccessible::NavigatorAccessible(Navigator *navigator) : QAccessibleWidget(navigator) { }

void NavigatorAccessible::install()
{
    // The static's initializer runs only once, so calling install() again never adds the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(&navigatorAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<QWidget *> NavigatorAccessible::_shown() const
{
    // A navigator hides every page it covers (and a page it let go of, until it is deleted).
    QList<QWidget *> shown;
    for (QObject *child : widget()->children()) {
        auto *page = qobject_cast<QWidget *>(child);
        // Child widgets that are windows of their own are left out; hidden ones are the covered
        // pages.
        if (page && !page->isWindow() && !page->isHidden())
            shown.append(page);
    }
    return shown;
}

int NavigatorAccessible::childCount() const
{
    return int(_shown().size());
}

QAccessibleInterface *NavigatorAccessible::child(int index) const
{
    const QList<QWidget *> shown = _shown();
    // An index outside the shown list gives null.
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
}

int NavigatorAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    return int(_shown().indexOf(qobject_cast<QWidget *>(child->object())));
}
