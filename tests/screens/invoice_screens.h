#pragma once

#include "support/test_server.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

class Navigator;
class QWidget;
class RecordingFileOpener;
class ScriptedFileDialogs;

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
    std::optional<long long> nombreSms;
    std::optional<double> volume = 300.5;
    std::optional<double> tarif = 0.5;
    std::optional<double> montant = 150000;
    std::string devise = "EUR";
    std::optional<std::string> adresse; // the billing address's "adresse"; no address when absent

    std::string json() const;
};

std::string invoiceList(std::initializer_list<InvoiceJson> invoices);

// The invoice screens as a signed-in user sees them: the window's outer navigator holding the main page on
// a given inner route, requests going to a test server, scripted file dialogs, a recording file opener.
class InvoiceScreens
{
public:
    // Registers a session and a user once per test program.
    static void setUpSession();

    InvoiceScreens();
    ~InvoiceScreens();

    void open(const QString &innerRoute);
    TestServer &server() { return *_server; }
    ScriptedFileDialogs &dialogs() { return *_dialogs; }
    RecordingFileOpener &opener() { return *_opener; }
    Navigator *outer() const { return _outer.get(); }
    Navigator *inner() const;
    // The page on top of the inner navigator.
    QWidget *page() const;
    // The text of the message bar shown, empty when none.
    QString messageBar() const;

private:
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<Navigator> _outer;
    ScriptedFileDialogs *_dialogs;
    RecordingFileOpener *_opener;
};
