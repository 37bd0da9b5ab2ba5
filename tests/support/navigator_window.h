#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class Navigator;
class NavigatorKey;

// A page for any route: a label that shows the route's name over a filled background.
QWidget *labelPage(const QString &name, const QVariant &arguments = {});

// A shown window laid out like the main page, for the tests of what appears over a navigator: a side
// column beside a navigator of label pages, on `key`, that starts on "home".
class NavigatorWindow : public QWidget
{
public:
    explicit NavigatorWindow(NavigatorKey &key);

    Navigator *navigator() const { return _navigator; }

private:
    Navigator *_navigator;
};
