/*
 * Returns the nearest Navigator enclosing a widget, the widget itself included, else its window.
 */
#include "components/overlay_host.h"

#include "shell/navigator.h"

QWidget *overlayHost(QWidget *context)
{
    for (QWidget *widget = context; widget; widget = widget->parentWidget())
        if (qobject_cast<Navigator *>(widget))
            return widget;
    return context->window();
}
