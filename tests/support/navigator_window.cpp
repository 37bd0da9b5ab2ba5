/*
 * Builds a shown test window with a side label beside a navigator whose every route is a label
 * page. If the window is never exposed, the whole test run stops.
 */
#include "support/navigator_window.h"

#include "navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

QWidget *labelPage(const QString &name, const QVariant &)
{
    auto *page = new QLabel(name);
    // The filled background lets a page hide whatever lies beneath it.
    page->setAutoFillBackground(true);
    return page;
}

NavigatorWindow::NavigatorWindow(NavigatorKey &key) : _navigator(new Navigator(key, &labelPage))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *side = new QLabel(QStringLiteral("côté"));
    side->setFixedWidth(200);
    layout->addWidget(side);
    layout->addWidget(_navigator, 1);
    _navigator->pushNamed(QStringLiteral("home"));
    resize(1000, 640);
    show();
    if (!QTest::qWaitForWindowExposed(this))
        qFatal("the window was not shown");
}
