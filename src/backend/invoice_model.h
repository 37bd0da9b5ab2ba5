#pragma once

#include "backend/invoice_address_model.h"
#include "backend/json.h"
#include "backend/shared_optional.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One invoice line: one partner operator, one service, one period. Figures are kept exactly as the
// backend sent them; the client never computes them.
struct InvoiceModel
{
    QString id;     // "_id"
    QString numero; // "id": the text form of whatever the member holds, "null" when missing
    QString idOp;
    QString origine;
    QString destination;
    QString service;
    QString mois;
    std::optional<qint64> nombreCall;
    std::optional<double> volume;
    std::optional<double> tarif;
    QString devise;
    std::optional<double> montant;
    QString type;                    // "call" for voice, anything else is SMS
    std::optional<qint64> nombreSms; // "nombre_sms"
    // Shared: a list holds each partner's address once, however many of its invoices there are.
    SharedOptional<InvoiceAddressModel> address;

    // Checks every member it reads, in order; throws JsonTypeError at the first mismatch, including one
    // inside "address". With a pool, every text but the invoice's own identifiers comes from it.
    static InvoiceModel fromJson(const Json &object, JsonReader::TextPool *pool = nullptr);
    // The invoices of a list reply (UTF-8 JSON text), in the array's order. The reply must be an array
    // of invoice objects; one element that fails its checks fails the whole list.
    // Invoices with equal addresses share one copy of it.
    static QList<InvoiceModel> listFromJson(const QByteArray &utf8);
    // The same, read as the text arrives.
    static QList<InvoiceModel> listFromJson(std::istream &utf8);

    bool operator==(const InvoiceModel &) const = default;

private:
    class AddressPool;
    static InvoiceModel _fromJson(const Json &object, JsonReader::TextPool *pool, AddressPool *addresses);
    template<class Text>
    static QList<InvoiceModel> _listFromJson(Text &utf8);
};

// Its members all move by a plain copy of their bytes: a long list then grows in place instead of
// holding its old and new storage at once.
Q_DECLARE_TYPEINFO(InvoiceModel, Q_RELOCATABLE_TYPE);
