#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class Navigator;
class QLabel;

// One entry of a navigator's stack: a named page with its argument. Modal routes (dialogs) cover the
// navigator without hiding the page beneath them.
struct Route
{
    QString name;
    QVariant arguments;
    QPointer<QWidget> page;
    bool modal = false;
    // The control of this page that had the focus when a route covered it: it gets the focus back when the
    // page is on top again.
    QPointer<QWidget> focusBeneath;
    // The page opened with no control to take the focus (its content was still loading).
    bool awaitingFocus = false;
};

// Told of every change of a navigator's stack. `other` is the route that was on top before a push, the
// route now on top after a pop, or the nearest route below a removed one that stays; null when none.
class NavigatorObserver
{
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(const Route &route, const Route *previous) = 0;
    virtual void didPop(const Route &route, const Route *previous) = 0;
    virtual void didRemove(const Route &route, const Route *previous) = 0;
};

// A page that wants a say in back requests (Alt+Left, the mouse's back button) implements this; it
// returns true when it handled the request itself and the navigator must not pop it.
class BackRequestHandler
{
public:
    virtual ~BackRequestHandler() = default;
    virtual bool handleBackRequest() = 0;
    // Whether the page may go without being asked while it is covered, when a navigator's depth limit drops
    // it (see Navigator::setDepthLimit). A page holding work its user must decide on says no, and is kept.
    virtual bool canBeDropped() const { return true; }
};

// Pushing a name that the route table does not know.
class UnknownRouteError : public std::runtime_error
{
public:
    explicit UnknownRouteError(const QString &name)
        : std::runtime_error(QStringLiteral("Could not find a generator for route \"%1\"").arg(name).toStdString())
    { }
};

// Reaches a navigator from code outside the view tree; currentState() is null while it does not exist.
class NavigatorKey
{
public:
    Navigator *currentState() const { return _navigator.data(); }

private:
    friend class Navigator;
    QPointer<Navigator> _navigator;
};

// A stack of named pages. Pages under the top one stay alive with their state; only the top page (and
// any modal routes above it) are visible.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    // Builds the page of a route, or returns nullptr for a name it does not know. Throws for a known name
    // with an unusable argument.
    using RouteFactory = std::function<QWidget *(const QString &name, const QVariant &arguments)>;

    Navigator(NavigatorKey &key, RouteFactory factory, QWidget *parent = nullptr);
    ~Navigator() override;

    // The nearest navigator holding `widget` (never `widget` itself), or null when none does. With `root`,
    // the outermost one: the navigator that covers the whole window.
    static Navigator *of(const QWidget *widget, bool root = false);

    // A page's title: the page takes its text as its name, which a screen reader says as the focus enters it.
    static void markPageTitle(QLabel *title);
    // A control that a page never opens on (the back arrow of its title bar).
    static void skipOnOpening(QWidget *control);
    // The control that `area` (a page, or a part of one) opens on: its first named control that Tab reaches,
    // that of the page of a navigator inside it first; null when none shows.
    static QWidget *openingControl(QWidget *area);
    // The content of the page holding `inside` has shown: a page that opened with nothing to focus (while it
    // loaded) now opens on its control.
    static void contentShown(QWidget *inside);

    void addObserver(NavigatorObserver *observer);
    // At most `pages` pages, dialogs aside: a push beyond that first removes the oldest page above the first one
    // (that may be dropped), which ends its work as its back arrow would. Zero, the default, sets no limit.
    void setDepthLimit(int pages) { _depthLimit = pages; }

    // Throws UnknownRouteError (and changes nothing) for a name the route table does not know.
    void pushNamed(const QString &name, const QVariant &arguments = {});
    // Pushes `name`, then removes every route below it, from the top down, until `keep` accepts one.
    void pushNamedAndRemoveUntil(const QString &name, const std::function<bool(const Route &)> &keep,
                                 const QVariant &arguments = {});
    // A modal route over the current page; `content` becomes the navigator's child and covers it.
    const Route *pushModal(QWidget *content);
    // Removes a route from anywhere in the stack without reporting it as popped.
    void removeRoute(const Route *route);

    bool canPop() const;
    // Pops the top route; false when it is the only one.
    bool pop();
    // A back request: the top page may handle it; otherwise pops when possible. Modal routes ignore it.
    void maybePop();

    int depth() const { return int(_routes.size()); }
    const Route *topRoute() const;
    // The route showing `widget` (its page, or a widget inside that page), or null when none does.
    const Route *routeOf(const QWidget *widget) const;
    QStringList routeNames() const;
    QWidget *currentPage() const;

Q_SIGNALS:
    // The stack changed and the page now on top is shown.
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<Route> _makeRoute(const QString &name, const QVariant &arguments);
    // What becomes of the focus when the top of the stack changes.
    enum class FocusMove { Keep, Open, Return };

    void _showTop(FocusMove move);
    void _moveFocus(FocusMove move);
    static void _openOn(Route &route);
    void _discard(std::unique_ptr<Route> route);
    // Before a push: drops the oldest page above the first while the push would go over the depth limit.
    void _makeRoomForOne();
    const Route *_below(size_t index) const;

    NavigatorKey &_key;
    RouteFactory _factory;
    std::vector<std::unique_ptr<Route>> _routes;
    QList<NavigatorObserver *> _observers;
    int _depthLimit = 0;
};
