#pragma once

#include <QString>
#include <QWidget>

// The shown widget of type T under `root` whose accessible name is `name`, as assistive technology
// finds it; pages hidden under the top one do not count. Null when there is none.
template<class T = QWidget>
T *findByAccessibleName(const QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>())
        if (widget->accessibleName() == name && widget->isVisible())
            return widget;
    return nullptr;
}
