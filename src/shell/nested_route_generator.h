#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// The inner route table of the main page: "home", "register_register", "facturation" (invoice identifier,
// text), "facturations", "facturation_adress" (flag) and "settings".
class NestedRouteGenerator
{
public:
    // A new page for the route, or nullptr for a name the table does not know. Throws
    // std::invalid_argument when a route's required argument is missing or of the wrong type.
    static QWidget *generate(const QString &name, const QVariant &arguments);
};
