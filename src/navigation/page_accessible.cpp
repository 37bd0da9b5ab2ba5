#include "navigation/page_accessible.h"

#include "navigation/navigator.h"

#include <QAccessibleWidget>

namespace {

// Only for a page's own class (asked first), and only when the page is built of plain widgets: a page that
// is itself one of Qt's controls (a label, a scroll area) keeps that control's interface. Qt's classes are
// the ones named Q...
bool isPlainPage(const QString &className, QWidget *widget)
{
    if (className != QLatin1String(widget->metaObject()->className())
        || !qobject_cast<Navigator *>(widget->parentWidget()))
        return false;
    const QMetaObject *type = widget->metaObject();
    while (type && type->className()[0] != 'Q')
        type = type->superClass();
    return type == &QWidget::staticMetaObject;
}

QAccessibleInterface *pageAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && isPlainPage(className, widget))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

} // namespace

void installPageAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&pageAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void pageAccessibleAdopted(QWidget *page)
{
    if (!QAccessible::isActive())
        return; // nothing asked for interfaces yet; the first one will be the page's
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(page);
    if (accessible && accessible->role() != QAccessible::Pane && isPlainPage(QLatin1String(page->metaObject()->className()), page))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
}
