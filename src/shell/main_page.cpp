/*
 * Lays out a side bar beside a nested navigator and keeps the two in step. A tap pushes the route
 * at the tapped item's index. An observer on the nested navigator maps each route change back to a
 * selection in the bloc, which the side bar then displays. Index i of the route names pairs with
 * item i of the single group.
 */
#include "shell/main_page.h"

#include "backend/outcome.h"
#include "components/feedback/upload_owner.h"
#include "components/theme.h"
#include "navigation/my_navigator_observer.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "platform/assets.h"
#include "platform/material_icons.h"
#include "shell/nested_navigator_helper.h"
#include "shell/nested_route_generator.h"
#include "shell/side_bar.h"
#include "shell/side_bar_bloc.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb selectedBlue = 0xFF2196F3;

QLabel *makeHeader()
{
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("sideBarLogo"));
    logo->setAccessibleName(QStringLiteral("Tallyvane"));
    logo->setPixmap(Assets::scaledToWidth(QStringLiteral("assets/logo.png"), 100));
    logo->setFixedHeight(100);
    logo->setAlignment(Qt::AlignCenter);
    return logo;
}

// Pop-type callbacks may have no previous route; that maps to no name and so to no selection.
std::optional<QString> nameOf(const Route *route)
{
    return route ? std::optional<QString>(route->name) : std::nullopt;
}

} // namespace

MainPage::MainPage(const QString &initialRoute, QWidget *parent) : QWidget(parent), _bloc(new SideBarBloc(this))
{
    setObjectName(QStringLiteral("mainPage"));
    setAutoFillBackground(true);
    // Must run first: the side bar is built from _groups, and the nested navigator takes
    // _observer.
    _handle();

    _sideBar = new SideBar(makeHeader(), _groups, this);
    // Starts on the first item regardless of initialRoute.
    _sideBar->setSelection({0, 0});
    connect(_sideBar, &SideBar::tapped, this, &MainPage::_onTapSideBar);
    connect(_bloc, &SideBarBloc::changed, this, &MainPage::_onSelectionChanged);
    _applyIconThemes();

    _nestedNavigator = new NestedNavigatorHelper(_navigatorKey(), initialRoute, &NestedRouteGenerator::generate,
                                                 {_observer.get()}, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_sideBar);
    row->addWidget(_nestedNavigator, 1);
}

MainPage::~MainPage()
{
    // The bloc is a child QObject, but it is disposed explicitly here before Qt deletes it.
    _bloc->dispose();
}

NavigatorKey &MainPage::_navigatorKey()
{
    return NavigationService::nestedNavigatorKey();
}

void MainPage::_handle()
{
    _routeNames = {RouteNames::home, RouteNames::invoices, RouteNames::settings};
    _groups = {SideBarGroup{{
        SideBarItem{MaterialIcons::fileCopy, QStringLiteral("Tallyvane")},
        SideBarItem{MaterialIcons::inventory2, QStringLiteral("Facturation")},
        SideBarItem{MaterialIcons::settings, QStringLiteral("Paramètres")},
    }}};
    // The first callback selects by the new route's name; the other two select by the route now
    // under it, or clear when there is none.
    _observer = std::make_unique<MyNavigatorObserver>(
        [this](const Route &route, const Route *) { _onRouteChanged(route.name); },
        [this](const Route &, const Route *previousRoute) { _onRouteChanged(nameOf(previousRoute)); },
        [this](const Route &, const Route *previousRoute) { _onRouteChanged(nameOf(previousRoute)); });
}

Navigator *MainPage::innerNavigator() const
{
    return _nestedNavigator->navigator();
}

bool MainPage::handleBackRequest()
{
    return _nestedNavigator->handleBackRequest();
}

void MainPage::_onTapSideBar(int groupIndex, int itemIndex)
{
    // Only group 0 exists; out-of-range items are ignored.
    if (groupIndex != 0 || itemIndex < 0 || itemIndex >= _routeNames.size())
        return;
    // Fire and forget: a navigation failure is logged, not thrown.
    succeedsOrLogs(QStringLiteral("side-bar navigation"), _openFromSideBar(_routeNames.at(itemIndex)));
}

QCoro::Task<> MainPage::_openFromSideBar(QString name)
{
    // A page still sending an upload asks first: the upload stops when the user leaves it.
    QPointer<MainPage> self(this);
    // The page may be destroyed while mayLeave awaits the user, so self is checked before touching
    // members.
    if (Navigator *navigator = _navigatorKey().currentState();
        !navigator || !co_await UploadOwner::instance().mayLeave(navigator->currentPage()) || !self)
        co_return;
    // Looked up again because the navigator may have changed during the await.
    if (Navigator *navigator = _navigatorKey().currentState())
        navigator->pushNamed(name);
}

void MainPage::_onRouteChanged(const std::optional<QString> &name)
{
    // For example, "invoices" is index 1, giving change(1, 0); a route not in the side bar clears
    // the selection.
    const qsizetype index = name ? _routeNames.indexOf(*name) : -1;
    if (index >= 0)
        _bloc->change(int(index), 0);
    else
        _bloc->change(std::nullopt, std::nullopt);
}

void MainPage::_onSelectionChanged(const SideBarChangedData &selection)
{
    _sideBar->setSelection(selection);
}

void MainPage::_applyIconThemes()
{
    const bool dark = Theme::current().mode == ThemeMode::Dark;
    _sideBar->setIconThemes(dark ? std::optional<QColor>(Qt::white) : std::nullopt, QColor::fromRgba(selectedBlue));
}

void MainPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A theme change reaches every widget as a new palette.
    if (event->type() == QEvent::PaletteChange && _sideBar)
        _applyIconThemes();
}
