#include "navigation/still_shown.h"

#include "navigation/navigator.h"

bool isStillShown(const QWidget *page)
{
    if (!page)
        return false;
    // Every navigator on the way up must still hold the page (or the page that contains it).
    for (const QWidget *inside = page; const Navigator *navigator = Navigator::of(inside); inside = navigator) {
        if (!navigator->routeOf(inside))
            return false;
    }
    return true;
}
