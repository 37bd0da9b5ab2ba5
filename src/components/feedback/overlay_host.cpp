/*
 * Returns `context` itself when it is a navigator, else the navigator holding it, else its window.
 */
#include "components/feedback/overlay_host.h"

#include "navigation/navigator.h"

QWidget *overlayHost(QWidget *context)
{
    if (qobject_cast<Navigator *>(context))
        return context;
    if (Navigator *navigator = Navigator::of(context))
        return navigator;
    return context->window();
}
