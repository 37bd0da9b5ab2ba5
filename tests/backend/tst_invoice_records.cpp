/*
 * Tests how invoice records are decoded from JSON and how figures are printed as text.
 * formatNumber must give the shortest text that reads back as the same double, in plain notation
 * from 1e-6 up to 1e20 and exponent form outside that range. Single-invoice rows start from one
 * valid document, replace or remove one member through a JSON pointer, and expect either a field's
 * value or a JsonTypeError. List rows decode each reply three ways (listFromJson on the bytes, one
 * whole-document parse followed by per-element decoding, and a BodyPipe stream fed one byte at a
 * time) and require the same ids and the same error text from all three.
 */
#include "backend/body_pipe.h"
#include "backend/errors.h"
#include "backend/invoice_model.h"
#include "backend/number_text.h"
#include "backend/reply_text_stream.h"
#include "backend/search_model.h"

#include <QTest>
#include <cmath>
#include <istream>
#include <limits>

// Decoding of the invoice records and the text form of figures.
class TestInvoiceRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberText_data();
    void numberText();
    void invoice_data();
    void invoice();
    void invoiceFieldsInOrder();
    void invoiceList_data();
    void invoiceList();
    void listSharesRepeatedTexts();
    void searchModelQuery();
};

// clang-format off
void TestInvoiceRecords::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole values keep a ".0", and -0.0 keeps its sign.
    QTest::newRow("whole number") << 12.0 << "12.0";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("amount") << 1250.75 << "1250.75";
    QTest::newRow("negative") << -1250.75 << "-1250.75";
    QTest::newRow("negative whole") << -12.0 << "-12.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    // 1e20 is the last value written out in full; from 1e21 the exponent form begins, with an
    // explicit '+'.
    QTest::newRow("largest plain") << 1e20 << "100000000000000000000.0";
    QTest::newRow("exponent from 1e21") << 1e21 << "1e+21";
    QTest::newRow("large with digits") << 1.23e22 << "1.23e+22";
    // 1e-6 is the smallest value in plain form; below it the exponent has a '-' and no leading
    // zero.
    QTest::newRow("smallest plain") << 1e-6 << "0.000001";
    QTest::newRow("small plain with digits") << 1.25e-5 << "0.0000125";
    QTest::newRow("exponent below 1e-6") << 1e-7 << "1e-7";
    QTest::newRow("small with digits") << -1.5e-7 << "-1.5e-7";
    // Seventeen significant digits here, because fewer would read back as a different double.
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "5e-324";
}
// clang-format on

void TestInvoiceRecords::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatNumber(value), text);
    QCOMPARE(text.toDouble(), value); // reads back as the same value
}

namespace {

// A complete invoice; each row changes one member (a JSON pointer) or removes it.
const char *const validInvoice = R"({
  "_id": "f1", "id": 42, "idOp": "op1", "origine": "Orange CI", "destination": "Vantelco", "service": "Voix",
  "mois": "03/2024", "nombreCall": null, "volume": 12.5, "tarif": 30, "devise": "XOF", "montant": 375.0,
  "type": "call", "nombre_sms": 250,
  "address": {"_id": "a1", "id": 3, "idOp": "op1", "nompOpInc": "Orange", "bp": "01 BP 12", "ville": null}
})";

// The decoded value of one field as text, "absent" for a field left out.
QString fieldText(const InvoiceModel &invoice, const QString &field)
{
    // Doubles go through formatNumber and integers through QString::number, so an integer montant
    // of 100 prints as "100.0" while nombreCall 3 prints as "3".
    const auto number = [](const auto &value) {
        if (!value)
            return QStringLiteral("absent");
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, double>)
            return formatNumber(*value);
        else
            return QString::number(*value);
    };
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QStringLiteral("absent")); };
    // numero is plain text and not optional, so it is returned as is, even when the id was null or
    // removed.
    if (field == u"numero")
        return invoice.numero;
    if (field == u"montant")
        return number(invoice.montant);
    if (field == u"tarif")
        return number(invoice.tarif);
    if (field == u"volume")
        return number(invoice.volume);
    if (field == u"nombreCall")
        return number(invoice.nombreCall);
    if (field == u"nombreSms")
        return number(invoice.nombreSms);
    // Reports the address by its nompOpInc, or "absent" when the invoice has none.
    if (field == u"address")
        return invoice.address ? invoice.address->nompOpInc : QStringLiteral("absent");
    if (field == u"bp")
        return text(invoice.address->bp);
    if (field == u"ville")
        return text(invoice.address->ville);
    if (field == u"adresse")
        return text(invoice.address->adresse);
    // qFatal aborts the whole run on a field name not handled above.
    qFatal("unknown field %s", qPrintable(field));
}

} // namespace

// clang-format off
void TestInvoiceRecords::invoice_data()
{
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<QString>("member"); // raw JSON; empty: the member is removed
    QTest::addColumn<QString>("field");  // empty: decoding must fail
    QTest::addColumn<QString>("expected");

    QTest::newRow("numero from integer") << "/id" << "7" << "numero" << "7";
    // A removed or null id both leave numero as the text "null".
    QTest::newRow("numero missing") << "/id" << "" << "numero" << "null";
    QTest::newRow("numero null") << "/id" << "null" << "numero" << "null";
    QTest::newRow("numero text") << "/id" << R"("FAC-12")" << "numero" << "FAC-12";
    // A number written with a decimal point stays "12.0" rather than "12".
    QTest::newRow("numero 12.0 keeps its point") << "/id" << "12.0" << "numero" << "12.0";
    QTest::newRow("numero boolean") << "/id" << "true" << "numero" << "true";
    // An integer is accepted where a double is expected.
    QTest::newRow("montant integer") << "/montant" << "100" << "montant" << "100.0";
    QTest::newRow("montant null") << "/montant" << "null" << "montant" << "absent";
    // A number given as text is refused, not converted.
    QTest::newRow("montant as text") << "/montant" << R"("12.5")" << "" << "";
    QTest::newRow("tarif fraction") << "/tarif" << "0.5" << "tarif" << "0.5";
    QTest::newRow("volume missing") << "/volume" << "" << "volume" << "absent";
    // A null nombreCall does not stop nombre_sms from decoding into nombreSms.
    QTest::newRow("nombreCall null, nombre_sms 250") << "/nombreCall" << "null" << "nombreSms" << "250";
    QTest::newRow("nombreCall integer") << "/nombreCall" << "3" << "nombreCall" << "3";
    // nombreCall must be a JSON integer: 12.0 is refused as well, even though it is whole.
    QTest::newRow("nombreCall 3.5") << "/nombreCall" << "3.5" << "" << "";
    QTest::newRow("nombreCall 12.0") << "/nombreCall" << "12.0" << "" << "";
    QTest::newRow("nombre_sms as text") << "/nombre_sms" << R"("250")" << "" << "";
    // devise is required and must be text, so null fails; _id, mois and type are required in the
    // same way.
    QTest::newRow("devise null") << "/devise" << "null" << "" << "";
    QTest::newRow("_id number") << "/_id" << "5" << "" << "";
    QTest::newRow("mois missing") << "/mois" << "" << "" << "";
    QTest::newRow("type missing") << "/type" << "" << "" << "";
    // The address may be null or removed, but when present it must be an object with an integer id
    // and a nompOpInc.
    QTest::newRow("address null") << "/address" << "null" << "address" << "absent";
    QTest::newRow("address missing") << "/address" << "" << "address" << "absent";
    QTest::newRow("address not an object") << "/address" << R"("Abidjan")" << "" << "";
    QTest::newRow("address without id") << "/address/id" << "" << "" << "";
    QTest::newRow("address id 3.0") << "/address/id" << "3.0" << "" << "";
    QTest::newRow("address without nompOpInc") << "/address/nompOpInc" << "" << "" << "";
    // bp accepts any JSON value and keeps it as text; the list row shows strings unquoted and
    // elements separated by ", ".
    QTest::newRow("bp number") << "/address/bp" << "145" << "bp" << "145";
    QTest::newRow("bp text kept") << "/address/bp" << R"("01 BP 12")" << "bp" << "01 BP 12";
    QTest::newRow("bp list") << "/address/bp" << R"([1,"a",{"k":null}])" << "bp" << "[1, a, {k: null}]";
    QTest::newRow("bp null") << "/address/bp" << "null" << "bp" << "absent";
    QTest::newRow("ville null") << "/address/ville" << "null" << "ville" << "absent";
    // ville, unlike bp, must be text when present.
    QTest::newRow("ville number") << "/address/ville" << "5" << "" << "";
    QTest::newRow("adresse text") << "/address/adresse" << R"("Rue 12")" << "adresse" << "Rue 12";
}
// clang-format on

void TestInvoiceRecords::invoice()
{
    QFETCH(QString, pointer);
    QFETCH(QString, member);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // The document is parsed afresh for every row, so earlier edits never carry over.
    Json object = JsonReader::parse(QByteArray(validInvoice));
    const Json::json_pointer path(pointer.toStdString());
    // An empty member erases the key from its parent object; otherwise the pointer's target is
    // replaced or created.
    if (member.isEmpty())
        object[path.parent_pointer()].erase(path.back());
    else
        object[path] = JsonReader::parse(member);

    // A row that names a field must decode, and a row without one must throw JsonTypeError; any
    // other exception escapes and fails the row.
    try {
        const InvoiceModel invoice = InvoiceModel::fromJson(object);
        QVERIFY2(!field.isEmpty(), "decoded although a check should have failed");
        QCOMPARE(fieldText(invoice, field), expected);
    } catch (const JsonTypeError &error) {
        QVERIFY2(field.isEmpty(), error.what());
    }
}

void TestInvoiceRecords::invoiceFieldsInOrder()
{
    // _id becomes id and the numeric id becomes the text numero "42"; the integer tarif 30 reads
    // as 30.0, and the address's id becomes its numero.
    const InvoiceModel invoice = InvoiceModel::fromJson(JsonReader::parse(QByteArray(validInvoice)));
    QCOMPARE(invoice.id, QStringLiteral("f1"));
    QCOMPARE(invoice.numero, QStringLiteral("42"));
    QCOMPARE(invoice.idOp, QStringLiteral("op1"));
    QCOMPARE(invoice.origine, QStringLiteral("Orange CI"));
    QCOMPARE(invoice.destination, QStringLiteral("Vantelco"));
    QCOMPARE(invoice.service, QStringLiteral("Voix"));
    QCOMPARE(invoice.mois, QStringLiteral("03/2024"));
    QCOMPARE(invoice.devise, QStringLiteral("XOF"));
    QCOMPARE(invoice.type, QStringLiteral("call"));
    QCOMPARE(invoice.tarif, 30.0);
    QCOMPARE(invoice.address->numero, 3);
    QCOMPARE(invoice.address->idOp, QStringLiteral("op1"));

    // The first failing member is the one reported.
    Json object = JsonReader::parse(QByteArray(validInvoice));
    // Two bad members; origine comes before devise in the document, and the error must name
    // origine.
    object["origine"] = 1;
    object["devise"] = nullptr;
    try {
        InvoiceModel::fromJson(object);
        QFAIL("decoded a mistyped invoice");
    } catch (const JsonTypeError &error) {
        QVERIFY2(QByteArray(error.what()).contains("\"origine\""), error.what());
    }
}

namespace {

// What a list reply decodes to, as text: the ids in order, or the error's kind and message.
struct ListOutcome
{
    QStringList ids;
    QString error;
};

// Runs decode and records "_id/origine/numero" for each invoice. decode either returns the whole
// list or throws, so ids stay empty whenever an error is recorded; the prefixes "parse: " and
// "type: " let rows tell the two error kinds apart.
template<typename Decode>
ListOutcome outcomeOf(Decode decode)
{
    ListOutcome outcome;
    try {
        for (const InvoiceModel &invoice : decode())
            outcome.ids.append(invoice.id + u'/' + invoice.origine + u'/' + invoice.numero);
    } catch (const JsonParseError &error) {
        outcome.error = QStringLiteral("parse: ") + QString::fromUtf8(error.what());
    } catch (const JsonTypeError &error) {
        outcome.error = QStringLiteral("type: ") + QString::fromUtf8(error.what());
    }
    return outcome;
}

// The whole reply parsed as one document first, then each element decoded: the behaviour the
// element-by-element reading must keep.
QList<InvoiceModel> decodeWholeDocument(const QByteArray &reply)
{
    const Json array = JsonReader::parse(reply);
    // A top-level value that is not an array fails with the message the list rows expect, e.g.
    // "factures: expected an array, got object".
    if (!array.is_array())
        throw JsonTypeError(
            QStringLiteral("factures: expected an array, got %1").arg(QString::fromUtf8(array.type_name())));
    QList<InvoiceModel> invoices;
    // Elements are decoded in order, so the first bad one is the one reported.
    for (const Json &element : array)
        invoices.append(InvoiceModel::fromJson(element));
    return invoices;
}

// The reply as it downloads, one byte at a time: no element, string or character arrives whole.
QList<InvoiceModel> decodeArriving(const QByteArray &reply)
{
    BodyPipe body;
    body.begin("application/json; charset=utf-8");
    // Each write carries a single byte, so the stream's reads cut through strings and multi-byte
    // characters.
    for (char byte : reply)
        body.write(QByteArray(1, byte));
    body.close();
    // ReplyTextStream is a stream buffer over the pipe, and the istream built on it is what
    // listFromJson reads.
    ReplyTextStream text(body);
    std::istream utf8(&text);
    return InvoiceModel::listFromJson(utf8);
}

// Builds an invoice with just the required members and no "id", so numero decodes as "null"; extra
// goes right before the closing brace and must begin with a comma.
QByteArray invoiceText(const char *id, const char *extra = "")
{
    return QByteArray(R"({"_id":")") + id
           + R"(","idOp":"o","origine":"Orange","destination":"V","service":"S","mois":"03/2024","devise":"XOF","type":"call")"
           + extra + '}';
}

} // namespace

// clang-format off
void TestInvoiceRecords::invoiceList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected"); // the first id, or the start of the error

    const QByteArray a = invoiceText("a");
    const QByteArray b = invoiceText("b", R"(,"id":7)");
    // An empty array gives no ids and no error, which the empty expected value requires.
    QTest::newRow("empty") << QByteArray("[]") << "";
    QTest::newRow("in reply order") << "[" + a + "," + b + "]" << "a/Orange/null";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF[" + a + "]" << "a/Orange/null";
    // A repeated member keeps its last value.
    QTest::newRow("repeated member: last value") << "[" + invoiceText("a", R"(,"origine":"MTN")") + "]" << "a/MTN/null";
    QTest::newRow("nested values in id") << "[" + invoiceText("a", R"(,"id":[1,{"k":[true,null]}])") + "]"
                                         << "a/Orange/[1, {k: [true, null]}]";
    QTest::newRow("unknown members of any depth") << "[" + invoiceText("a", R"(,"x":{"y":[[[{}]]]})") + "]"
                                                  << "a/Orange/null";
    // A bad element fails the whole list: the valid invoice before it gives no partial result.
    QTest::newRow("bad element") << "[" + a + R"(,{"_id":5},)" + b + "]" << "type: member \"_id\"";
    // The first element already fails at idOp, before the second element's bad _id is reached.
    QTest::newRow("two bad elements: the first") << QByteArray(R"([{"_id":"x"},{"_id":5}])") << "type: member \"idOp\"";
    // A syntax error later in the reply takes precedence over an earlier type error, as in a
    // whole-document parse, so the streaming readers must report it too.
    QTest::newRow("bad element, then a syntax error") << "[" + a + R"(,{"_id":5},)" << "parse: ";
    QTest::newRow("element not an object") << "[" + a + ",7]" << "type: InvoiceModel: expected an object, got number";
    QTest::newRow("element an array") << "[[" + a + "]]" << "type: InvoiceModel: expected an object, got array";
    QTest::newRow("object instead of array") << a << "type: factures: expected an array, got object";
    QTest::newRow("number instead of array") << QByteArray("12") << "type: factures: expected an array, got number";
    QTest::newRow("object, then a syntax error") << QByteArray(R"({"a":)") << "parse: ";
    // Text after the closing bracket is a parse error, not something ignored.
    QTest::newRow("trailing text") << "[" + a + "] x" << "parse: ";
    QTest::newRow("not JSON") << QByteArray("<html>") << "parse: ";
    QTest::newRow("empty reply") << QByteArray() << "parse: ";
}
// clang-format on

void TestInvoiceRecords::invoiceList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    const ListOutcome streamed = outcomeOf([&reply] { return InvoiceModel::listFromJson(reply); });
    const ListOutcome whole = outcomeOf([&reply] { return decodeWholeDocument(reply); });
    const ListOutcome arriving = outcomeOf([&reply] { return decodeArriving(reply); });
    // Both streaming readers are held to the whole-document result, ids and error text alike.
    QCOMPARE(streamed.ids, whole.ids);
    QCOMPARE(streamed.error, whole.error);
    QCOMPARE(arriving.ids, whole.ids);
    QCOMPARE(arriving.error, whole.error);
    // ids.value(0) is empty for an empty list, which is what lets the "empty" row pass.
    const QString shown = streamed.error.isEmpty() ? streamed.ids.value(0) : streamed.error;
    QVERIFY2(expected.isEmpty() ? shown.isEmpty() : shown.startsWith(expected), qPrintable(shown));
}

void TestInvoiceRecords::listSharesRepeatedTexts()
{
    // A long list repeats its partners, months and addresses: each text is held once.
    const QByteArray address = R"(,"address":{"_id":"a1","id":3,"idOp":"o","nompOpInc":"Orange","ville":"Abidjan"})";
    // The same address record as the backend changed it between two invoices: kept as it came.
    const QByteArray moved = R"(,"address":{"_id":"a1","id":3,"idOp":"o","nompOpInc":"Orange","ville":"Bouaké"})";
    // a and b carry identical address records; c carries the same record with a different ville.
    const QList<InvoiceModel> invoices = InvoiceModel::listFromJson(
        "[" + invoiceText("a", address) + "," + invoiceText("b", address) + "," + invoiceText("c", moved) + "]");
    QCOMPARE(invoices.size(), 3);
    const InvoiceModel &first = invoices.at(0);
    const InvoiceModel &second = invoices.at(1);
    // Identical records decode to one shared address, while the changed one stays separate and
    // does not overwrite the first.
    QVERIFY(first.address.isSharedWith(second.address));
    QCOMPARE(invoices.at(2).address->ville, QStringLiteral("Bouaké"));
    QCOMPARE(first.address->ville, QStringLiteral("Abidjan"));
    // Repeated texts share storage across invoices, as Qt's isSharedWith shows.
    QVERIFY(first.origine.isSharedWith(second.origine));
    QVERIFY(first.mois.isSharedWith(second.mois));
    QVERIFY(first.address->nompOpInc.isSharedWith(second.address->nompOpInc));
    QVERIFY(first.address->ville->isSharedWith(*second.address->ville));
    QCOMPARE(second.id, QStringLiteral("b"));
}

void TestInvoiceRecords::searchModelQuery()
{
    // A default SearchModel gives two entries, both holding the text "null" rather than absent
    // values, so both appear in the query.
    const QueryMap map = SearchModel().toMap();
    QCOMPARE(map.size(), 2);
    QCOMPARE(Utils::getQueryParams(map), QStringLiteral("type=null&date=null"));
}

// The generated .moc is included because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestInvoiceRecords)
#include "tst_invoice_records.moc"
