/*
 * Test fixture for the invoice screens. setUpOnce registers the process-wide instances, and open()
 * builds the outer navigator on the global key, shows it at 1280×800 and pushes "/" with the inner
 * route as its argument. inner(), page() and messageBar() read what the nested navigator key and
 * the current message bar hold. The destructor closes the window before putting the file dialog
 * and opener instances back to native.
 */
#include "invoice_screens.h"

#include "components/feedback/message_bar.h"
#include "navigation/navigation_service.h"
#include "platform/file_dialogs.h"
#include "platform/file_opener.h"
#include "shell/route_generator.h"
#include "shell/setup_locator.h"

#include <nlohmann/json.hpp>

std::string InvoiceJson::json() const
{
    nlohmann::ordered_json object = {
        {"_id", id},          {"id", numero}, {"idOp", "op1"},    {"origine", origine}, {"destination", destination},
        {"service", service}, {"mois", mois}, {"devise", devise}, {"type", type}};
    const auto optional = [&object](const char *key, const auto &value) {
        if (value)
            object[key] = *value;
    };
    optional("nombreCall", nombreCall);
    optional("nombre_sms", nombreSms);
    optional("volume", volume);
    optional("tarif", tarif);
    optional("montant", montant);
    if (adresse)
        object["address"] = {
            {"_id", "a1"}, {"id", 1}, {"idOp", "op1"}, {"nompOpInc", "Orange SA"}, {"adresse", *adresse}};
    return object.dump();
}

std::string invoiceList(std::initializer_list<InvoiceJson> invoices)
{
    std::string list = "[";
    for (const InvoiceJson &invoice : invoices)
        list += (list.size() > 1 ? "," : "") + invoice.json();
    return list + "]";
}

void InvoiceScreens::setUpOnce()
{
    setupLocator();
}

InvoiceScreens::~InvoiceScreens()
{
    // The navigator goes away first, while the scripted dialogs and recording opener are still
    // installed; only then do both instances go back to native.
    _outer.reset();
    FileDialogs::setInstance(nullptr);
    FileOpener::setInstance(nullptr);
}

void InvoiceScreens::open(const QString &innerRoute)
{
    _outer = std::make_unique<Navigator>(NavigationService::globalNavigatorKey(), &RouteGenerator::generate);
    _outer->resize(1280, 800);
    _outer->show();
    _outer->pushNamed(QStringLiteral("/"), innerRoute);
}

Navigator *InvoiceScreens::inner() const
{
    return NavigationService::nestedNavigatorKey().currentState();
}

QWidget *InvoiceScreens::page() const
{
    // Returns null when no inner navigator exists, for example before open().
    return inner() ? inner()->currentPage() : nullptr;
}

QString InvoiceScreens::messageBar() const
{
    MessageBar *bar = MessageBar::current();
    // A bar that exists but is hidden counts as no message and gives an empty string.
    return bar && bar->isVisible() ? bar->text() : QString();
}
