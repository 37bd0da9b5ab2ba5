/*
 * Maps an inner route name to a newly built page. Routes that take an argument check its exact
 * type before the page is constructed. A name that no branch matches gives nullptr, and the caller
 * decides what an unknown route means.
 */
#include "shell/nested_route_generator.h"

#include "navigation/route_names.h"
#include "screens/facturation_interco_page.h"
#include "screens/facturation_page.h"
#include "screens/facturations_interco_page.h"
#include "screens/home_page.h"
#include "screens/setting_page.h"
#include "screens/upload_facturation_adress.h"

#include <stdexcept>

namespace {

// Meta types are compared exactly, so an absent argument, or a convertible one such as an integer
// for a text route, still throws. The message names the route and the expected type.
void require(const QString &name, const QVariant &arguments, QMetaType type)
{
    if (arguments.metaType() != type)
        throw std::invalid_argument(QStringLiteral("La route \"%1\" attend un argument de type %2")
                                        .arg(name, QString::fromLatin1(type.name()))
                                        .toStdString());
}

} // namespace

QWidget *NestedRouteGenerator::generate(const QString &name, const QVariant &arguments)
{
    if (name == RouteNames::home)
        return new HomePage;
    if (name == RouteNames::registerTraffic)
        return new FacturationIntercoPage;
    if (name == RouteNames::invoice) {
        // For example, pushing the invoice route with QVariant(42) throws before any page exists.
        require(name, arguments, QMetaType::fromType<QString>());
        return new FacturationPage(arguments.toString());
    }
    if (name == RouteNames::invoices)
        return new FacturationsIntercoPage;
    if (name == RouteNames::billingAddresses) {
        // The flag is required too: an absent argument throws instead of defaulting to false.
        require(name, arguments, QMetaType::fromType<bool>());
        return new UploadFacturationAdress(arguments.toBool());
    }
    if (name == RouteNames::settings)
        return new SettingPage;
    return nullptr;
}
