#pragma once

#include "navigation/navigator.h"

#include <QList>
#include <QWidget>

// The main page's inner navigator, opened on `initialRoute`, with a guard on back requests: while the
// inner navigator can go back, a back request pops an inner page instead of leaving the main page. It keeps
// the first page and the nine latest: an eleventh drops the oldest above the first, its work stopped.
class NestedNavigatorHelper : public QWidget
{
    Q_OBJECT
public:
    NestedNavigatorHelper(NavigatorKey &navigatorKey, const QString &initialRoute, Navigator::RouteFactory routeFactory,
                          const QList<NavigatorObserver *> &observers, QWidget *parent = nullptr);

    Navigator *navigator() const { return _navigator; }

    // True when the request was used inside (an inner page popped or kept by its own guard).
    bool handleBackRequest();

private:
    Navigator *_navigator;
};
