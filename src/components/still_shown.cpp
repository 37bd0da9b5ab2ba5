#include "components/still_shown.h"

#include "shell/navigator.h"

bool isStillShown(const QWidget *page)
{
    if (!page)
        return false;
    // Every navigator on the way up must still hold the page (or the page that contains it).
    const QWidget *child = page;
    for (const QWidget *widget = page->parentWidget(); widget; child = widget, widget = widget->parentWidget()) {
        const auto *navigator = qobject_cast<const Navigator *>(widget);
        if (navigator && !navigator->routeOf(child))
            return false;
    }
    return true;
}
