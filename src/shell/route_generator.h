#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// The outer route table: "splash_screen", "login", "launch_error" and "/".
class RouteGenerator
{
public:
    // A new page for the route, or nullptr for a name the table does not know.
    static QWidget *generate(const QString &name, const QVariant &arguments);
};
