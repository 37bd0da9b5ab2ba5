#pragma once

#include <initializer_list>
#include <optional>
#include <string>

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
