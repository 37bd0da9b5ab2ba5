#include "navigation/navigator.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QResizeEvent>

// Each route a navigator shows, at info level and off unless asked for ("navigation.info=true" in
// QT_LOGGING_RULES): how a script outside the process sees which screen the app reached.
Q_LOGGING_CATEGORY(logNavigation, "navigation", QtWarningMsg)

Navigator::Navigator(NavigatorKey &key, RouteFactory factory, QWidget *parent)
    : QWidget(parent), _key(key), _factory(std::move(factory))
{
    _key._navigator = this;
}

Navigator::~Navigator()
{
    if (_key._navigator == this)
        _key._navigator = nullptr;
}

Navigator *Navigator::of(const QWidget *widget, bool root)
{
    Navigator *found = nullptr;
    for (QWidget *ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(ancestor)) {
            found = navigator;
            if (!root)
                break;
        }
    }
    return found;
}

void Navigator::addObserver(NavigatorObserver *observer)
{
    _observers.append(observer);
}

std::unique_ptr<Route> Navigator::_makeRoute(const QString &name, const QVariant &arguments)
{
    QWidget *page = _factory(name, arguments);
    if (!page)
        throw UnknownRouteError(name);
    auto route = std::make_unique<Route>();
    route->name = name;
    route->arguments = arguments;
    route->page = page;
    page->setParent(this);
    page->setGeometry(rect());
    return route;
}

const Route *Navigator::_below(size_t index) const
{
    return index == 0 ? nullptr : _routes.at(index - 1).get();
}

void Navigator::pushNamed(const QString &name, const QVariant &arguments)
{
    std::unique_ptr<Route> route = _makeRoute(name, arguments);
    const Route *previous = _routes.empty() ? nullptr : _routes.back().get();
    _routes.push_back(std::move(route));
    _showTop();
    qCInfo(logNavigation).noquote() << "shown:" << name;
    for (NavigatorObserver *observer : std::as_const(_observers))
        observer->didPush(*_routes.back(), previous);
}

void Navigator::pushNamedAndRemoveUntil(const QString &name, const std::function<bool(const Route &)> &keep,
                                        const QVariant &arguments)
{
    pushNamed(name, arguments);
    // Routes under the new one are removed from the top down until one is kept; each removal names that
    // kept route (or none) as the one below it that stays.
    size_t firstRemoved = _routes.size() - 1;
    while (firstRemoved > 0 && !keep(*_routes.at(firstRemoved - 1)))
        --firstRemoved;
    const Route *staying = _below(firstRemoved);
    while (_routes.size() - 1 > firstRemoved) {
        const size_t index = _routes.size() - 2;
        std::unique_ptr<Route> removed = std::move(_routes.at(index));
        _routes.erase(_routes.begin() + qsizetype(index));
        for (NavigatorObserver *observer : std::as_const(_observers))
            observer->didRemove(*removed, staying);
        _discard(std::move(removed));
    }
    _showTop();
}

const Route *Navigator::pushModal(QWidget *content)
{
    auto route = std::make_unique<Route>();
    route->modal = true;
    route->page = content;
    content->setParent(this);
    content->setGeometry(rect());
    const Route *previous = _routes.empty() ? nullptr : _routes.back().get();
    _routes.push_back(std::move(route));
    _showTop();
    for (NavigatorObserver *observer : std::as_const(_observers))
        observer->didPush(*_routes.back(), previous);
    return _routes.back().get();
}

void Navigator::removeRoute(const Route *route)
{
    for (size_t index = 0; index < _routes.size(); ++index) {
        if (_routes.at(index).get() != route)
            continue;
        std::unique_ptr<Route> removed = std::move(_routes.at(index));
        _routes.erase(_routes.begin() + qsizetype(index));
        const Route *below = _below(index);
        _showTop();
        for (NavigatorObserver *observer : std::as_const(_observers))
            observer->didRemove(*removed, below);
        _discard(std::move(removed));
        return;
    }
}

bool Navigator::canPop() const
{
    return _routes.size() > 1;
}

bool Navigator::pop()
{
    if (!canPop())
        return false;
    std::unique_ptr<Route> popped = std::move(_routes.back());
    _routes.pop_back();
    _showTop();
    for (NavigatorObserver *observer : std::as_const(_observers))
        observer->didPop(*popped, _routes.back().get());
    _discard(std::move(popped));
    return true;
}

void Navigator::maybePop()
{
    const Route *top = topRoute();
    if (!top || top->modal)
        return;
    if (auto *handler = dynamic_cast<BackRequestHandler *>(top->page.data()); handler && handler->handleBackRequest())
        return;
    pop();
}

const Route *Navigator::topRoute() const
{
    return _routes.empty() ? nullptr : _routes.back().get();
}

const Route *Navigator::routeOf(const QWidget *widget) const
{
    for (const auto &route : _routes)
        if (route->page && (route->page == widget || route->page->isAncestorOf(widget)))
            return route.get();
    return nullptr;
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const auto &route : _routes)
        names.append(route->name);
    return names;
}

QWidget *Navigator::currentPage() const
{
    for (auto it = _routes.rbegin(); it != _routes.rend(); ++it)
        if (!(*it)->modal)
            return (*it)->page;
    return nullptr;
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const auto &route : _routes)
        if (route->page)
            route->page->setGeometry(rect());
}

void Navigator::_showTop()
{
    QWidget *current = currentPage();
    bool aboveCurrent = false;
    for (const auto &route : _routes) {
        if (!route->page)
            continue;
        if (route->page == current)
            aboveCurrent = true;
        const bool visible = route->page == current || (aboveCurrent && route->modal);
        route->page->setVisible(visible);
        if (visible)
            route->page->raise();
    }
    if (current && !current->isAncestorOf(QApplication::focusWidget()))
        current->setFocus();
    Q_EMIT stackChanged();
}

void Navigator::_discard(std::unique_ptr<Route> route)
{
    // Later, not now: the page may be the one whose button started this change.
    if (route->page) {
        route->page->hide();
        route->page->deleteLater();
    }
}
