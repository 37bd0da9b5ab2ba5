/*
 * Seeds a database that has no users with the demo account, the demo partner addresses, and
 * invoices built from demo traffic for the seed months. The invoices go through the same
 * buildInvoices grouping as uploaded traffic.
 */
#include "demo/demo_seed.h"

#include "billing/traffic_sheet.h"
#include "demo/demo_data.h"
#include "storage/address_store.h"
#include "storage/invoice_store.h"
#include "storage/user_store.h"

namespace devserver {

bool seedDemo(Database &database, const Accounts &accounts, const DemoAccount &account)
{
    // Emptiness is judged by the user count alone. Addresses and invoices are then stored through
    // upsert.
    const bool empty = database.read([](const Connection &connection) { return UserStore(connection).count() == 0; });
    if (!empty)
        return false;

    // The account is created through Accounts, before and apart from the write that stores
    // addresses and invoices.
    accounts.create({account.matricule, "Awa Koné", "+225 07 00 00 12 34", true, account.password});
    database.write([](const Connection &connection) {
        const AddressStore addresses(connection);
        for (const auto &address : demoAddresses())
            addresses.upsert(address);
        const InvoiceStore invoices(connection);
        for (const auto kind : {TrafficKind::Call, TrafficKind::Sms}) {
            for (const auto &invoice : buildInvoices(kind, demoTraffic(kind, demoSeedMonths())))
                invoices.upsert(invoice);
        }
    });
    return true;
}

} // namespace devserver
