#pragma once

#include "screen_fixture.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

class Navigator;
class QWidget;

// One invoice as the backend sends it.
struct InvoiceJson
{
    std::string id = "f1";
    std::string numero = "1";
    std::string origine = "ORANGE";
    std::string destination = "Vantelco";
    std::string service = "Voix";
    std::string mois = "2024-01";
    std::string type = "call";
    std::optional<long long> nombreCall = 120;
    std::optional<long long> nombreSms{};
    std::optional<double> volume = 300.5;
    std::optional<double> tarif = 0.5;
    std::optional<double> montant = 150000;
    std::string devise = "EUR";
    std::optional<std::string> adresse{}; // the billing address's "adresse"; no address when absent

    std::string json() const;
};

std::string invoiceList(std::initializer_list<InvoiceJson> invoices);

// The invoice screens as a signed-in user sees them: the screen fixture's server, session and scripted
// dialogs, plus the window's outer navigator holding the main page, where the progress dialog opens.
class InvoiceScreens
{
public:
    // Once per test program: the registry's process-wide instances.
    static void setUpOnce();

    ~InvoiceScreens();

    void open(const QString &innerRoute);
    TestServer &server() { return _fixture.server(); }
    ScriptedFileDialogs &dialogs() { return _fixture.dialogs(); }
    RecordingFileOpener &opener() { return _fixture.opener(); }
    Navigator *outer() const { return _outer.get(); }
    Navigator *inner() const;
    // The page on top of the inner navigator.
    QWidget *page() const;
    // The text of the message bar shown, empty when none.
    QString messageBar() const;

private:
    ScreenFixture _fixture;
    std::unique_ptr<Navigator> _outer;
};
