// Traffic and address uploads, the invoices they make and the invoice queries, over HTTP.

#include "in_process_dev_server.h"
#include "test_workbooks.h"

#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
using devserver::CellValue;

namespace {

// One user per fresh server, created in init.
const std::string matricule = "F0001";
const std::string password = "facturation";

// The column order callRow fills; sheets built with this header read back as calls.
const std::vector<std::string> callHeader{"origine", "destination", "service", "mois",
                                          "nombre",  "volume",      "tarif",   "devise"};
// SMS sheets have no volume column, so smsRow has one cell fewer.
const std::vector<std::string> smsHeader{"origine", "destination", "service", "mois", "nombre", "tarif", "devise"};
const std::vector<std::string> addressHeader{"idOp",  "nompOpInc", "adresse", "bp",
                                             "ville", "nomRue",    "pays",    "telephone"};

// Every call row has the same service and currency, so rows of one partner and month always fall
// into one invoice unless a test changes those cells.
std::vector<CellValue> callRow(const std::string &origine, const std::string &mois, double nombre, double volume,
                               double tarif, const std::string &destination = "Vantelco Mobile")
{
    return {origine, destination, std::string("Terminaison d'appel"), mois, nombre, volume, tarif, std::string("XOF")};
}

std::vector<CellValue> smsRow(const std::string &origine, const std::string &mois, double nombre, double tarif)
{
    return {origine, std::string("Vantelco Mobile"), std::string("SMS P2P"), mois, nombre, tarif, std::string("XOF")};
}

// The postal box is a number cell and the street an empty cell. invoicesFromTraffic expects them
// back as the text "145" and as null.
std::vector<CellValue> addressRow(const std::string &idOp, const std::string &name,
                                  const std::string &ville = "Abidjan")
{
    return {idOp,  name,        std::string("Immeuble du Port"), 145.0,
            ville, CellValue(), std::string("Côte d'Ivoire"),    std::string("+225 27 00 00 00")};
}

} // namespace

class TestDevserverInvoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init and cleanup run around every test function and every data row. Each row therefore
    // starts from an empty server with a fresh token.
    void init()
    {
        _server = std::make_unique<InProcessDevServer>();
        _server->addUser(matricule, password);
        _token = _server->signIn(matricule, password);
    }

    void cleanup() { _server.reset(); }

    void startsEmpty()
    {
        // With nothing uploaded, the address check answers an empty object rather than an error.
        QCOMPARE(jsonText(list("type=null&date=null")), "[]");
        QCOMPARE(jsonText(check()), "{}");
    }

    void invoicesFromTraffic()
    {
        QCOMPARE(upload("/api/v1/upload/address", workbookBytes(addressHeader, {addressRow("LGT", "Lagune Télécom")}))
                     ->status,
                 200);
        // Three rows make two invoices. The two rows of partner LGT in the same month merge
        // although their destinations differ; the KRN row stands alone.
        const auto calls =
            upload("/api/v1/factures/call",
                   workbookBytes(callHeader, {callRow("Lagune Télécom", "2024-03", 100, 250.5, 32),
                                              callRow("Lagune Télécom", "2024-03", 20, 49.5, 32, "Vantelco Fixe"),
                                              callRow("KRN", "2024-03", 7, 12, 0.055)}));
        QCOMPARE(calls->status, 200);
        QCOMPARE(q(calls->body), "{\"type\":\"call\",\"rows\":3,\"invoices\":2,\"months\":[\"2024-03\"]}");
        QCOMPARE(
            upload("/api/v1/factures/sms", workbookBytes(smsHeader, {smsRow("LGT", "2024-03", 1000, 12.5)}))->status,
            200);

        const auto invoices = list("type=null&date=null");
        QCOMPARE(invoices.size(), std::size_t{3});
        const auto call = find(invoices, "call", "Lagune Télécom");
        QVERIFY(call.at("_id").is_string());
        QVERIFY(call.at("id").is_number_integer());
        QVERIFY(call.at("address").at("_id").is_string());
        QVERIFY(call.at("address").at("id").is_number_integer());
        // Starting from the actual invoice keeps its generated identifiers. The full comparison
        // then catches any field that is missing, extra or different.
        Json expected = call;
        // Worked figures: nombreCall 100 + 20 = 120, volume 250.5 + 49.5 = 300, montant 300 × 32 =
        // 9600. The destinations are joined with ", " in row order.
        expected.update(Json{{"idOp", "LGT"},
                             {"origine", "Lagune Télécom"},
                             {"service", "Terminaison d'appel"},
                             {"destination", "Vantelco Mobile, Vantelco Fixe"},
                             {"mois", "2024-03"},
                             {"nombreCall", 120},
                             {"devise", "XOF"},
                             {"montant", 9600.0},
                             {"tarif", 32.0},
                             {"volume", 300.0},
                             {"type", "call"},
                             {"nombre_sms", nullptr}});
        expected["address"].update(Json{{"idOp", "LGT"},
                                        {"nompOpInc", "Lagune Télécom"},
                                        {"adresse", "Immeuble du Port"},
                                        {"bp", "145"},
                                        {"nomRue", nullptr},
                                        {"pays", "Côte d'Ivoire"},
                                        {"telephone", "+225 27 00 00 00"},
                                        {"ville", "Abidjan"}});
        QCOMPARE(jsonText(call), jsonText(expected));

        // Matched on idOp as well as on the name; a partner without address gets none, and its own name as idOp.
        const auto sms = find(invoices, "sms", "LGT");
        QCOMPARE(jsonText(sms.at("address")), jsonText(call.at("address")));
        QCOMPARE(jsonText(sms.at("nombreCall")), "null");
        QCOMPARE(jsonText(sms.at("nombre_sms")), "1000");
        QCOMPARE(jsonText(sms.at("volume")), "null");
        QCOMPARE(jsonText(sms.at("montant")), "12500.0");
        const auto noAddress = find(invoices, "call", "KRN");
        QCOMPARE(jsonText(noAddress.at("address")), "null");
        // Without an address, the invoice's idOp falls back to the origine text.
        QCOMPARE(q(noAddress.at("idOp").get<std::string>()), "KRN");
    }

    // clang-format off
    void amounts_data()
    {
        // Each inner list is nombre, volume, tarif for calls and nombre, tarif for SMS. The
        // expected values are the JSON texts of the invoice's count, volume and amount.
        QTest::addColumn<bool>("calls");
        QTest::addColumn<QList<QList<double>>>("rows"); // nombre, volume (calls), tarif
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("montant");

        using Rows = QList<QList<double>>;
        // 250.5 × 32 = 8016.
        QTest::newRow("call: volume × tarif") << true << Rows{{10, 250.5, 32}} << "10" << "250.5" << "8016.0";
        // Counts 3 + 4 = 7, volumes 10 + 30 = 40, and 40 × 2.5 = 100.
        QTest::newRow("call: rows of one invoice summed") << true << Rows{{3, 10, 2.5}, {4, 30, 2.5}} << "7" << "40.0"
                                                           << "100.0";
        // 12345.5 × 0.0125 = 154.31875, rounded to the cent as 154.32.
        QTest::newRow("call: rounded to the cent") << true << Rows{{1, 12345.5, 0.0125}} << "1" << "12345.5" << "154.32";
        // 0.1 + 0.2 must print as 0.3, not with a binary rounding tail, and 0.3 × 0.3 as 0.09.
        QTest::newRow("call: fractional minutes add up cleanly") << true << Rows{{1, 0.1, 0.3}, {1, 0.2, 0.3}} << "2"
                                                                  << "0.3" << "0.09";
        // A zero volume gives a zero amount, and the invoice is still created.
        QTest::newRow("call: nothing billed") << true << Rows{{0, 0, 32}} << "0" << "0.0" << "0.0";
        QTest::newRow("sms: nombre × tarif") << false << Rows{{1000, 12.5}} << "1000" << "null" << "12500.0";
        // 3 + 7 = 10 messages, and 10 × 0.02 = 0.2.
        QTest::newRow("sms: rows summed") << false << Rows{{3, 0.02}, {7, 0.02}} << "10" << "null" << "0.2";
    }
    // clang-format on

    void amounts()
    {
        QFETCH(bool, calls);
        QFETCH(QList<QList<double>>, rows);
        QFETCH(QString, nombre);
        QFETCH(QString, volume);
        QFETCH(QString, montant);

        Rows sheet;
        // For SMS, row[1] is the rate, since SMS rows have no volume.
        for (const auto &row : rows)
            sheet.push_back(calls ? callRow("Savane", "2024-01", row[0], row[1], row[2])
                                  : smsRow("Savane", "2024-01", row[0], row[1]));
        const auto reply = upload(calls ? "/api/v1/factures/call" : "/api/v1/factures/sms",
                                  workbookBytes(calls ? callHeader : smsHeader, sheet));
        QCOMPARE(reply->status, 200);
        // An empty query still sends "factures?", which must be read as no criteria.
        const auto invoices = list("");
        QCOMPARE(invoices.size(), std::size_t{1});
        QCOMPARE(jsonText(invoices[0].at(calls ? "nombreCall" : "nombre_sms")), nombre);
        QCOMPARE(jsonText(invoices[0].at("volume")), volume);
        QCOMPARE(jsonText(invoices[0].at("montant")), montant);
    }

    void readsWorkbooksAsPeopleWriteThem()
    {
        // Columns in another order, an extra column, headers in capitals with spaces, a blank first row,
        // the month as a date cell or as MM/YYYY, a partner code written as a number.
        const auto bytes = workbookBytes({"", "", "", "", "", "", "", "", ""},
                                         {{std::string(" Devise "), std::string("TARIF"), std::string("Volume"),
                                           std::string("Nombre"), std::string("Mois"), std::string("Service"),
                                           std::string("Destination"), std::string("Origine"), std::string("Note")},
                                          {std::string("XOF"), 30.0, 60.0, 20.0, 45352.0, std::string("Voix"),
                                           std::string("Fixe"), 612.0, std::string("à vérifier")},
                                          {std::string("XOF"), 30.0, 90.0, 25.0, std::string("04/2024"),
                                           std::string("Voix"), std::string("Fixe"), 612.0, CellValue()}});
        const auto reply = upload("/api/v1/factures/call", bytes);
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->body), "{\"type\":\"call\",\"rows\":2,\"invoices\":2,\"months\":[\"2024-03\",\"2024-04\"]}");
        const auto invoices = list("");
        // The number cell 612 comes back as the text "612". The list puts the newer month first,
        // so index 0 is the second data row.
        QCOMPARE(q(invoices.at(0).at("origine").get<std::string>()), "612");
        QCOMPARE(q(invoices.at(0).at("mois").get<std::string>()), "2024-04");
        QCOMPARE(q(invoices.at(1).at("mois").get<std::string>()), "2024-03");
    }

    void reUploadReplaces()
    {
        const auto march = workbookBytes(callHeader, {callRow("Baobab", "2024-03", 10, 100, 2)});
        QCOMPARE(upload("/api/v1/factures/call", march)->status, 200);
        const auto first = list("");
        QCOMPARE(first.size(), std::size_t{1});

        // The same workbook uploaded again leaves the list identical, identifiers included.
        QCOMPARE(upload("/api/v1/factures/call", march)->status, 200);
        QCOMPARE(jsonText(list("")), jsonText(first));

        // Corrected figures replace the month's invoice, which keeps its identifiers; partner and service
        // are matched without regard to case or spacing.
        const auto corrected = workbookBytes(callHeader, {callRow(" BAOBAB", "2024-03", 12, 150, 2)});
        QCOMPARE(upload("/api/v1/factures/call", corrected)->status, 200);
        const auto second = list("");
        QCOMPARE(second.size(), std::size_t{1});
        QCOMPARE(jsonText(second[0].at("_id")), jsonText(first[0].at("_id")));
        QCOMPARE(jsonText(second[0].at("id")), jsonText(first[0].at("id")));
        QCOMPARE(jsonText(second[0].at("montant")), "300.0");

        // Another month, or the same month in SMS, is another invoice.
        QCOMPARE(
            upload("/api/v1/factures/call", workbookBytes(callHeader, {callRow("Baobab", "2024-04", 1, 1, 2)}))->status,
            200);
        QCOMPARE(upload("/api/v1/factures/sms", workbookBytes(smsHeader, {smsRow("Baobab", "2024-03", 1, 2)}))->status,
                 200);
        // Three invoices: the replaced one, one for the other month, and the SMS invoice of the
        // same month.
        QCOMPARE(list("").size(), std::size_t{3});
    }

    // clang-format off
    void filters_data()
    {
        QTest::addColumn<QString>("query");
        // The expected order is newest month first, and within one month the call invoice comes
        // before the SMS one.
        QTest::addColumn<QString>("expected"); // type:month of each invoice, in reply order

        QTest::newRow("no criteria") << "type=null&date=null" << "call:2024-03 call:2024-02 sms:2024-02 call:2024-01";
        // Empty values are read as no criteria, like "null" and like a missing query.
        QTest::newRow("empty criteria") << "type=&date=" << "call:2024-03 call:2024-02 sms:2024-02 call:2024-01";
        QTest::newRow("no query") << "" << "call:2024-03 call:2024-02 sms:2024-02 call:2024-01";
        QTest::newRow("calls") << "type=call&date=null" << "call:2024-03 call:2024-02 call:2024-01";
        QTest::newRow("sms in capitals") << "type=SMS&date=null" << "sms:2024-02";
        // The word voix selects calls. An unknown type gives an empty list, not an error.
        QTest::newRow("voix means calls") << "type=voix" << "call:2024-03 call:2024-02 call:2024-01";
        QTest::newRow("unknown type") << "type=fax&date=null" << "";
        // Dates are DD/MM/YYYY with the slashes URL-encoded as %2F. A month is kept when its first
        // day is not before the date, so mid-month drops that month.
        QTest::newRow("from the first of a month") << "type=null&date=01%2F02%2F2024"
                                                   << "call:2024-03 call:2024-02 sms:2024-02";
        QTest::newRow("from mid-month") << "type=null&date=15%2F02%2F2024" << "call:2024-03";
        QTest::newRow("after everything") << "date=01%2F04%2F2024" << "";
        QTest::newRow("both criteria") << "type=sms&date=01%2F02%2F2024" << "sms:2024-02";
    }
    // clang-format on

    void filters()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);

        // Fixture for every row: three monthly call invoices for one partner and one SMS invoice
        // in the middle month.
        QCOMPARE(upload("/api/v1/factures/call", workbookBytes(callHeader, {callRow("Lagune", "2024-01", 1, 1, 1),
                                                                            callRow("Lagune", "2024-02", 1, 1, 1),
                                                                            callRow("Lagune", "2024-03", 1, 1, 1)}))
                     ->status,
                 200);
        QCOMPARE(upload("/api/v1/factures/sms", workbookBytes(smsHeader, {smsRow("Lagune", "2024-02", 1, 1)}))->status,
                 200);

        QStringList found;
        for (const auto &invoice : list(query.toStdString()))
            found << q(invoice.at("type").get<std::string>() + ":" + invoice.at("mois").get<std::string>());
        QCOMPARE(found.join(' '), expected);
    }

    // clang-format off
    void badDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("ISO order") << "2024-02-01";
        // February has no 31st day.
        QTest::newRow("no such day") << "31%2F02%2F2024";
        QTest::newRow("partly typed") << "12%2F0-%2F----";
        // Day and month must have two digits each.
        QTest::newRow("single digits") << "1%2F2%2F2024";
        QTest::newRow("words") << "hier";
    }
    // clang-format on

    void badDates()
    {
        QFETCH(QString, date);
        // Every row must be refused with 400 bad_date rather than read as no criteria.
        const auto reply =
            _server->client().Get("/api/v1/factures?type=null&date=" + date.toStdString(), bearer(_token));
        QVERIFY(reply);
        QCOMPARE(reply->status, 400);
        QCOMPARE(errorCode(reply), "bad_date");
    }

    void oneInvoice()
    {
        QCOMPARE(upload("/api/v1/factures/call", workbookBytes(callHeader, {callRow("Lagune", "2024-01", 1, 1, 1),
                                                                            callRow("Sahel", "2024-01", 2, 2, 2)}))
                     ->status,
                 200);
        for (const auto &invoice : list("")) {
            const auto reply =
                _server->client().Get("/api/v1/facture/" + invoice.at("_id").get<std::string>(), bearer(_token));
            QVERIFY(reply);
            QCOMPARE(reply->status, 200);
            QCOMPARE(q(reply->get_header_value("Content-Type")), "application/json; charset=utf-8");
            // The single-invoice reply must be byte for byte the JSON text of the matching list
            // element.
            QCOMPARE(q(reply->body), jsonText(invoice));
        }
        const auto unknown = _server->client().Get("/api/v1/facture/000000000000000000000000", bearer(_token));
        QCOMPARE(unknown->status, 404);
        QCOMPARE(errorCode(unknown), "not_found");
        // An invoice number is not an identifier.
        QCOMPARE(_server->client().Get("/api/v1/facture/1", bearer(_token))->status, 404);
    }

    void addressesReachExistingInvoices()
    {
        QCOMPARE(
            upload("/api/v1/factures/call", workbookBytes(callHeader, {callRow("Lagune Télécom", "2024-01", 1, 1, 1),
                                                                       callRow("KRN", "2024-01", 1, 1, 1)}))
                ->status,
            200);
        // Traffic alone leaves the address check empty and every invoice without an address.
        QCOMPARE(jsonText(check()), "{}");
        for (const auto &invoice : list(""))
            QCOMPARE(jsonText(invoice.at("address")), "null");

        // "KRN" is both Kora's idOp and, by mistake, another partner's name: the idOp wins.
        const auto reply =
            upload("/api/v1/upload/address",
                   workbookBytes(addressHeader, {addressRow("LGT", "Lagune Télécom"), addressRow("ZZZ", "KRN"),
                                                 addressRow("KRN", "Kora Networks")}));
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->body), "{\"addresses\":3}");
        const auto checked = check();
        QVERIFY(checked.at("_id").is_string());

        const auto invoices = list("");
        const auto lagune = find(invoices, "call", "Lagune Télécom").at("address");
        QCOMPARE(q(lagune.at("idOp").get<std::string>()), "LGT");
        QCOMPARE(q(find(invoices, "call", "KRN").at("address").at("nompOpInc").get<std::string>()), "Kora Networks");

        // A new version of an address replaces it (same identifiers) and shows on the invoices at once.
        QCOMPARE(upload("/api/v1/upload/address",
                        workbookBytes(addressHeader, {addressRow("lgt", "Lagune Télécom", "Bouaké")}))
                     ->status,
                 200);
        const auto updated = find(list(""), "call", "Lagune Télécom").at("address");
        QCOMPARE(q(updated.at("ville").get<std::string>()), "Bouaké");
        QCOMPARE(jsonText(updated.at("_id")), jsonText(lagune.at("_id")));
        QCOMPARE(jsonText(updated.at("id")), jsonText(lagune.at("id")));
        QCOMPARE(jsonText(check()), jsonText(checked));
    }

    // clang-format off
    void badWorkbooksStoreNothing_data()
    {
        QTest::addColumn<QString>("path");
        // Rows count from 1 with the header as row 1, so the first data row is 2. Row 0 and an
        // empty column mean the file could not be read as a workbook at all.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");

        const auto bytes = [](const std::string &workbook) {
            return QByteArray(workbook.data(), static_cast<qsizetype>(workbook.size()));
        };
        const QString calls = "/api/v1/factures/call";
        const QString sms = "/api/v1/factures/sms";
        const QString addresses = "/api/v1/upload/address";
        const auto valid = callRow("Sahel", "2024-02", 5, 50, 3);
        // Copies the good row with one cell replaced. Indices follow callHeader: 0 origine, 3
        // mois, 4 nombre, 6 tarif, 7 devise.
        auto withCell = [&](std::size_t column, CellValue value) {
            auto row = valid;
            row[column] = std::move(value);
            return row;
        };

        QTest::newRow("not a workbook") << calls << QByteArray("origine;destination\n") << 0 << "";
        // In a sheet with no header at all, origine is the first missing column reported.
        QTest::newRow("empty sheet") << calls << bytes(workbookBytes({}, {})) << 1 << "origine";
        QTest::newRow("tarif column missing")
            << calls << bytes(workbookBytes({"origine", "destination", "service", "mois", "nombre", "volume", "devise"}, {}))
            << 1 << "tarif";
        // SMS columns sent to the calls route lack volume.
        QTest::newRow("calls need volume") << calls << bytes(workbookBytes(smsHeader, {smsRow("Sahel", "2024-02", 1, 1)}))
                                           << 1 << "volume";
        QTest::newRow("text for a number, after a good row")
            << calls << bytes(workbookBytes(callHeader, {valid, withCell(6, std::string("3,5"))})) << 3 << "tarif";
        QTest::newRow("negative count") << calls << bytes(workbookBytes(callHeader, {withCell(4, -1.0)})) << 2 << "nombre";
        QTest::newRow("fractional count") << sms << bytes(workbookBytes(smsHeader, {smsRow("Sahel", "2024-02", 2.5, 1)}))
                                          << 2 << "nombre";
        QTest::newRow("month in words") << calls << bytes(workbookBytes(callHeader, {withCell(3, std::string("mars 2024"))}))
                                        << 2 << "mois";
        QTest::newRow("partner blank") << calls << bytes(workbookBytes(callHeader, {valid, withCell(0, std::string("  "))}))
                                       << 3 << "origine";
        // A second row of the same partner and month at a different rate cannot merge into the
        // first invoice, so the row is refused.
        QTest::newRow("two rates in one invoice")
            << calls << bytes(workbookBytes(callHeader, {valid, withCell(6, 4.0)})) << 3 << "tarif";
        QTest::newRow("two currencies in one invoice")
            << calls << bytes(workbookBytes(callHeader, {valid, withCell(7, std::string("EUR"))})) << 3 << "devise";
        QTest::newRow("address name column missing")
            << addresses << bytes(workbookBytes({"idOp", "adresse"}, {{std::string("LGT"), std::string("Rue 1")}})) << 1
            << "nompOpInc";
        QTest::newRow("address without idOp, after a good row")
            << addresses << bytes(workbookBytes(addressHeader, {addressRow("LGT", "Lagune"), addressRow("", "Savane")}))
            << 3 << "idOp";
    }
    // clang-format on

    void badWorkbooksStoreNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        QFETCH(QString, column);

        // One stored invoice that a refused upload must leave untouched.
        QCOMPARE(
            upload("/api/v1/factures/call", workbookBytes(callHeader, {callRow("Sahel", "2024-02", 1, 10, 3)}))->status,
            200);
        const auto before = list("");

        // The file name, spaces included, is echoed in the error data.
        const auto reply = upload(path.toStdString(), bytes.toStdString(), "trafic du mois.xlsx");
        QVERIFY(reply);
        QCOMPARE(reply->status, 400);
        QCOMPARE(errorCode(reply), "bad_workbook");
        const auto data = errorData(reply);
        QCOMPARE(data.at("row").get<int>(), row);
        QCOMPARE(q(data.at("column").get<std::string>()), column);
        QCOMPARE(q(data.at("file").get<std::string>()), "trafic du mois.xlsx");
        QVERIFY(!data.at("message").get<std::string>().empty());

        // A whole upload is refused, including the good rows before the bad one. The list and the
        // address check are unchanged, even for address workbooks.
        QCOMPARE(jsonText(list("")), jsonText(before));
        QCOMPARE(jsonText(check()), "{}");
    }

    // clang-format off
    void uploadsTakeOneFilePart_data()
    {
        QTest::addColumn<QStringList>("partNames");
        // No part, a part with another name, and two parts named file are all refused. Only a
        // single part named file is accepted on these routes.
        QTest::newRow("no part") << QStringList();
        QTest::newRow("part named files") << QStringList{"files"};
        QTest::newRow("two parts") << QStringList{"file", "file"};
    }
    // clang-format on

    void uploadsTakeOneFilePart()
    {
        QFETCH(QStringList, partNames);
        const auto workbook = workbookBytes(callHeader, {callRow("Sahel", "2024-02", 1, 10, 3)});
        httplib::MultipartFormDataItems parts;
        for (const auto &name : partNames)
            parts.push_back(filePart(name.toStdString(), workbook));
        for (const auto *path : {"/api/v1/factures/call", "/api/v1/upload/address"}) {
            const auto reply = _server->client().Post(path, bearer(_token), parts);
            QVERIFY(reply);
            QCOMPARE(reply->status, 400);
            QCOMPARE(errorCode(reply), "bad_request");
        }
        // Neither route stored anything from any of the rows.
        QCOMPARE(list("").size(), std::size_t{0});
    }

    // clang-format off
    void unknownRoutes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // Only the lower-case route words are known. Other spellings, an empty word, and POST on
        // the list path all answer 404 with a valid token.
        QTest::newRow("kind word of the form") << "POST" << "/api/v1/factures/voix";
        QTest::newRow("empty kind word") << "POST" << "/api/v1/factures/";
        QTest::newRow("kind in capitals") << "POST" << "/api/v1/factures/SMS";
        QTest::newRow("list by POST") << "POST" << "/api/v1/factures";
        QTest::newRow("outside the API") << "GET" << "/";
        QTest::newRow("invoice without id") << "GET" << "/api/v1/facture/";
    }
    // clang-format on

    void unknownRoutes()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        auto client = _server->client();
        const auto reply = method == "GET" ? client.Get(path.toStdString(), bearer(_token))
                                           : client.Post(path.toStdString(), bearer(_token),
                                                         httplib::MultipartFormDataItems{filePart("file", "x")});
        QVERIFY(reply);
        QCOMPARE(reply->status, 404);
        QCOMPARE(errorCode(reply), "not_found");
    }

    void oversizedUploads()
    {
        devserver::ServerConfig config;
        // A 1 MiB limit, 1,048,576 bytes.
        config.maxUploadBytes = 1024 * 1024;
        InProcessDevServer server(config);
        server.addUser(matricule, password);
        const auto token = server.signIn(matricule, password);

        // A request body over the limit, and a small workbook whose sheet unpacks far beyond it.
        const std::string large(2 * 1024 * 1024, 'x');
        // Twelve MiB of spaces compresses to under 200 KiB. The limit must also apply to the
        // unpacked sheet, not only to the request body.
        const auto bomb = packageWithSheet(std::string(12 * 1024 * 1024, ' '));
        QVERIFY(bomb.size() < 200 * 1024);
        for (const auto &bytes : {large, bomb}) {
            const auto reply = server.client().Post("/api/v1/factures/call", bearer(token),
                                                    httplib::MultipartFormDataItems{filePart("file", bytes)});
            QVERIFY(reply);
            QCOMPARE(reply->status, 413);
            QCOMPARE(errorCode(reply), "too_large");
        }
        // Neither upload stored anything.
        QCOMPARE(server.client().Get("/api/v1/factures", bearer(token))->body, "[]");
    }

private:
    // Sends one part named file, the only form upload routes accept, with a default file name.
    httplib::Result upload(const std::string &path, const std::string &bytes,
                           const std::string &fileName = "classeur.xlsx")
    {
        return _server->client().Post(path, bearer(_token),
                                      httplib::MultipartFormDataItems{filePart("file", bytes, fileName)});
    }

    Json list(const std::string &query)
    {
        const auto reply = _server->client().Get("/api/v1/factures?" + query, bearer(_token));
        if (!reply || reply->status != 200
            || reply->get_header_value("Content-Type") != "application/json; charset=utf-8") {
            // Records a test failure and returns an empty array, so callers can carry on without a
            // parse error.
            QTest::qFail("invoice list refused", __FILE__, __LINE__);
            return Json::array();
        }
        return Json::parse(reply->body);
    }

    Json check()
    {
        const auto reply = _server->client().Get("/api/v1/invoice/check", bearer(_token));
        if (!reply || reply->status != 200) {
            QTest::qFail("address check refused", __FILE__, __LINE__);
            // On failure, returns null, which never equals the empty object the check is otherwise
            // compared with.
            return nullptr;
        }
        return Json::parse(reply->body);
    }

    static Json find(const Json &invoices, const std::string &type, const std::string &origine)
    {
        for (const auto &invoice : invoices) {
            if (invoice.at("type") == type && invoice.at("origine") == origine)
                return invoice;
        }
        // With no match, returns an empty object; the caller's at() on a missing key then throws.
        return Json::object();
    }

    // Replaced by init before every test and data row.
    std::unique_ptr<InProcessDevServer> _server;
    std::string _token;
};

QTEST_GUILESS_MAIN(TestDevserverInvoices)
#include "tst_devserver_invoices.moc"
