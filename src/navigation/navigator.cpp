#include "navigation/navigator.h"

#include "navigation/navigator_accessible.h"
#include "navigation/page_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <algorithm>

// Each route a navigator shows, at info level and off unless asked for ("navigation.info=true" in
// QT_LOGGING_RULES): how a script outside the process sees which screen the app reached.
Q_LOGGING_CATEGORY(logNavigation, "navigation", QtWarningMsg)

namespace {

const char *const pageTitleProperty = "tallyvanePageTitle";
const char *const skippedOnOpeningProperty = "tallyvaneSkippedOnOpening";

// What a screen reader says of a control: the name it was given, else the text of its button or label.
bool isNamed(QWidget *control)
{
    if (!control->accessibleName().isEmpty())
        return true;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible && !accessible->text(QAccessible::Name).isEmpty();
}

} // namespace

Navigator::Navigator(NavigatorKey &key, RouteFactory factory, QWidget *parent)
    : QWidget(parent), _key(key), _factory(std::move(factory))
{
    _key._navigator = this;
    installPageAccessible();
    NavigatorAccessible::install();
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
    if (page->accessibleName().isEmpty()) {
        for (QLabel *title : page->findChildren<QLabel *>()) {
            if (title->property(pageTitleProperty).toBool() && of(title) == this) {
                page->setAccessibleName(title->text());
                break;
            }
        }
    }
    pageAccessibleAdopted(page);
    return route;
}

const Route *Navigator::_below(size_t index) const
{
    return index == 0 ? nullptr : _routes.at(index - 1).get();
}

void Navigator::pushNamed(const QString &name, const QVariant &arguments)
{
    std::unique_ptr<Route> route = _makeRoute(name, arguments);
    _makeRoomForOne();
    const Route *previous = _routes.empty() ? nullptr : _routes.back().get();
    _routes.push_back(std::move(route));
    _showTop(FocusMove::Open);
    qCInfo(logNavigation).noquote() << "shown:" << name;
    for (NavigatorObserver *observer : std::as_const(_observers))
        observer->didPush(*_routes.back(), previous);
}

void Navigator::_makeRoomForOne()
{
    if (_depthLimit <= 0)
        return;
    const auto isPage = [](const std::unique_ptr<Route> &route) { return !route->modal; };
    qsizetype pages = std::count_if(_routes.begin(), _routes.end(), isPage);
    // The first page stays (where the user's day starts, what the last back request ends on); so does the top
    // one, which the new page covers and the next back request returns to.
    for (size_t index = 1; pages >= _depthLimit && index + 1 < _routes.size();) {
        const Route &route = *_routes.at(index);
        const auto *handler = dynamic_cast<const BackRequestHandler *>(route.page.data());
        if (route.modal || (handler && !handler->canBeDropped())) {
            ++index;
            continue;
        }
        removeRoute(&route);
        --pages;
    }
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
    _showTop(FocusMove::Keep);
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
    _showTop(FocusMove::Open);
    for (NavigatorObserver *observer : std::as_const(_observers))
        observer->didPush(*_routes.back(), previous);
    return _routes.back().get();
}

void Navigator::removeRoute(const Route *route)
{
    for (size_t index = 0; index < _routes.size(); ++index) {
        if (_routes.at(index).get() != route)
            continue;
        const bool wasTop = index + 1 == _routes.size();
        std::unique_ptr<Route> removed = std::move(_routes.at(index));
        _routes.erase(_routes.begin() + qsizetype(index));
        const Route *below = _below(index);
        _showTop(wasTop ? FocusMove::Return : FocusMove::Keep);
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
    _showTop(FocusMove::Return);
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

void Navigator::_showTop(FocusMove move)
{
    QWidget *current = currentPage();
    bool aboveCurrent = false;
    QList<QWidget *> covered;
    for (const auto &route : _routes) {
        if (!route->page)
            continue;
        if (route->page == current)
            aboveCurrent = true;
        if (route->page == current || (aboveCurrent && route->modal)) {
            route->page->setVisible(true);
            route->page->raise();
        } else {
            covered.append(route->page);
        }
    }
    // The focus moves before the pages beneath are hidden: hiding the control that has it would hand it to the
    // next one in the window's Tab order, which a screen reader would read out on the way.
    _moveFocus(move);
    for (QWidget *page : std::as_const(covered))
        page->setVisible(false);
    // What assistive technology may walk in here has changed (see NavigatorAccessible).
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    Q_EMIT stackChanged();
}

void Navigator::_moveFocus(FocusMove move)
{
    if (move == FocusMove::Keep || _routes.empty())
        return;
    if (move == FocusMove::Open && _routes.size() > 1) {
        // Where the user was on the page now covered, to go back to.
        Route &covered = *_routes.at(_routes.size() - 2);
        if (QWidget *focus = QApplication::focusWidget(); covered.page && covered.page->isAncestorOf(focus))
            covered.focusBeneath = focus;
    }
    Route &top = *_routes.back();
    if (!top.page)
        return;
    if (top.modal) {
        // A dialog that takes the focus has it while it is shown.
        if (top.page->focusPolicy() != Qt::NoFocus)
            top.page->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (move == FocusMove::Return) {
        // Back where the user was on the page uncovered (the row they opened, the button that started a
        // progress dialog), unless that control went away meanwhile.
        QWidget *beneath = std::exchange(top.focusBeneath, nullptr);
        if (beneath && beneath->isVisibleTo(top.page) && beneath->isEnabled()) {
            beneath->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    _openOn(top);
}

void Navigator::_openOn(Route &route)
{
    // A page opens on its first named control: a screen reader says the page's name with it, and the next Tab
    // goes on from there.
    if (QWidget *control = openingControl(route.page)) {
        route.awaitingFocus = false;
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing to open on yet (the content is loading): no control keeps the focus meanwhile, and the content
    // takes it when it shows (contentShown).
    route.awaitingFocus = true;
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == route.page->window())
        focus->clearFocus();
}

void Navigator::markPageTitle(QLabel *title)
{
    title->setProperty(pageTitleProperty, true);
}

void Navigator::skipOnOpening(QWidget *control)
{
    control->setProperty(skippedOnOpeningProperty, true);
}

QWidget *Navigator::openingControl(QWidget *area)
{
    if (!area)
        return nullptr;
    // A page that holds a navigator of its own (the main page and its workflow screens) opens on that
    // navigator's page: what the user came for, not the first entry of a side bar.
    if (auto *inner = area->findChild<Navigator *>())
        return openingControl(inner->currentPage());
    // The window's Tab order, from the area round to it again.
    for (QWidget *control = area->nextInFocusChain(); control != area; control = control->nextInFocusChain()) {
        if (!area->isAncestorOf(control) || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled()
            || !control->isVisibleTo(area) || control->property(skippedOnOpeningProperty).toBool())
            continue;
        if (isNamed(control))
            return control;
    }
    return nullptr;
}

void Navigator::contentShown(QWidget *inside)
{
    // Only for the page on top, through every navigator around it (the main page's route as well).
    bool awaited = false;
    QWidget *page = nullptr;
    for (Navigator *navigator = of(inside); navigator; navigator = of(navigator)) {
        if (navigator->_routes.empty())
            return;
        Route &top = *navigator->_routes.back();
        if (!top.page || !(top.page == inside || top.page->isAncestorOf(inside)))
            return;
        awaited = std::exchange(top.awaitingFocus, false) || awaited;
        if (!page)
            page = top.page;
    }
    if (!awaited || !page)
        return;
    if (QWidget *control = openingControl(page))
        control->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason); // named after its title, at least
}

void Navigator::_discard(std::unique_ptr<Route> route)
{
    // Later, not now: the page may be the one whose button started this change.
    if (route->page) {
        route->page->hide();
        route->page->deleteLater();
    }
}
