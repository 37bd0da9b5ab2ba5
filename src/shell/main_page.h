#pragma once

#include "navigation/navigator.h"
#include "shell/side_bar_item.h"

#include <QCoroTask>

#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class MyNavigatorObserver;
class NestedNavigatorHelper;
class SideBar;
class SideBarBloc;
struct SideBarChangedData;

// The signed-in user's page: the side bar on the left, the workflow screens in an inner navigator on the
// right. The side bar's selection follows the inner route shown.
class MainPage : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    explicit MainPage(const QString &initialRoute, QWidget *parent = nullptr);
    ~MainPage() override;

    SideBar *sideBar() const { return _sideBar; }
    Navigator *innerNavigator() const;

    // A back request pops an inner page while there is one to go back to.
    bool handleBackRequest() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _handle();
    void _onTapSideBar(int groupIndex, int itemIndex);
    QCoro::Task<> _openFromSideBar(QString name);
    void _onRouteChanged(const std::optional<QString> &name);
    void _onSelectionChanged(const SideBarChangedData &selection);
    void _applyIconThemes();

    static NavigatorKey &_navigatorKey();

    QStringList _routeNames;
    QList<SideBarGroup> _groups;
    SideBarBloc *_bloc;
    std::unique_ptr<MyNavigatorObserver> _observer;
    SideBar *_sideBar = nullptr;
    NestedNavigatorHelper *_nestedNavigator = nullptr;
};
