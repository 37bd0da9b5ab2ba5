/*
 * Checks that AuthData and UserModel are built from the output of JsonReader::parse. A missing
 * member or a wrong type throws JsonTypeError, and a registerAt text that is not a valid date
 * throws JsonFormatError. It also checks that AuthData writes its keys in a fixed order. Each data
 * row names the outcome it expects.
 */
#include "backend/auth_data.h"
#include "backend/errors.h"
#include "backend/user_model.h"

#include <QTest>

class TestSessionRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void authData_data();
    void authData();
    void authDataKeyOrder();
    void userModel_data();
    void userModel();
};

// clang-format off
void TestSessionRecords::authData_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::newRow("both texts, extra ignored") << R"({"accessToken":"t","_id":"u","x":1})" << true;
    QTest::newRow("missing token") << R"({"_id":"u"})" << false;
    // A null id counts as a wrong type, not as a missing value.
    QTest::newRow("null id") << R"({"_id":null,"accessToken":"t"})" << false;
    QTest::newRow("numeric id") << R"({"_id":5,"accessToken":"t"})" << false;
    QTest::newRow("not an object") << R"(["u","t"])" << false;
}
// clang-format on

void TestSessionRecords::authData()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    try {
        const AuthData auth = AuthData::fromJson(JsonReader::parse(json));
        QVERIFY(ok);
        QCOMPARE(auth.id, QStringLiteral("u"));
        QCOMPARE(auth.accessToken, QStringLiteral("t"));
    } catch (const JsonTypeError &) {
        QVERIFY(!ok);
    }
}

void TestSessionRecords::authDataKeyOrder()
{
    // The comparison is on the exact dump text, so "_id" must come before "accessToken", with no
    // spaces.
    QCOMPARE(QString::fromStdString(AuthData{"u1", "tok"}.toMap().dump()),
             QStringLiteral(R"({"_id":"u1","accessToken":"tok"})"));
}

// clang-format off
void TestSessionRecords::userModel_data()
{
    QTest::addColumn<QString>("registerAt"); // raw JSON of the member, empty: member missing
    QTest::addColumn<QString>("isFemale");
    QTest::addColumn<QString>("outcome"); // "ok", "type" or "format"
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("missing registerAt") << "" << "true" << "ok" << QDateTime();
    QTest::newRow("null registerAt") << "null" << "false" << "ok" << QDateTime();
    // No time zone is given, so the expected value is midnight in local time. Both sides go
    // through toUTC below.
    QTest::newRow("date only") << R"("2024-03-05")" << "true" << "ok" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("utc with fraction") << R"("2024-03-05T10:20:30.123Z")" << "true" << "ok"
                                       << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::UTC);
    // 10:20:30 at +01:00 is 09:20:30 UTC.
    QTest::newRow("offset") << R"("2024-03-05T10:20:30+01:00")" << "true" << "ok"
                            << QDateTime(QDate(2024, 3, 5), QTime(9, 20, 30), Qt::UTC);
    QTest::newRow("empty text") << R"("")" << "true" << "format" << QDateTime();
    QTest::newRow("malformed text") << R"("05/03/2024")" << "true" << "format" << QDateTime();
    QTest::newRow("impossible date") << R"("2024-02-30")" << "true" << "format" << QDateTime();
    // A number is rejected as a type error, never parsed as a timestamp.
    QTest::newRow("number") << "1700000000" << "true" << "type" << QDateTime();
    QTest::newRow("isFemale as text") << "" << R"("true")" << "type" << QDateTime();
}
// clang-format on

void TestSessionRecords::userModel()
{
    QFETCH(QString, registerAt);
    QFETCH(QString, isFemale);
    QFETCH(QString, outcome);
    QFETCH(QDateTime, expected);
    // %1 is isFemale as raw JSON. %2 is either empty or a "registerAt" member with a trailing
    // comma, placed before "_id". For the "null registerAt" row, that gives
    // …"isFemale":false,"registerAt":null,"_id":"u1"}.
    QString json =
        QStringLiteral(
            R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"+33 1","isFemale":%1,%2"_id":"u1"})")
            .arg(isFemale, registerAt.isEmpty() ? QString() : QStringLiteral(R"("registerAt":%1,)").arg(registerAt));
    try {
        const UserModel user = UserModel::fromJson(JsonReader::parse(json));
        // Reaching this line means nothing was thrown, so a row that expects "type" or "format"
        // fails here.
        QCOMPARE(QStringLiteral("ok"), outcome);
        QCOMPARE(user.fullName, QStringLiteral("Jean Dupont"));
        QCOMPARE(user.id, QStringLiteral("u1"));
        // A missing or null registerAt must leave the optional empty, not hold an invalid date.
        QCOMPARE(user.registerAt.has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(user.registerAt->toUTC(), expected.toUTC());
    } catch (const JsonTypeError &) {
        QCOMPARE(QStringLiteral("type"), outcome);
    } catch (const JsonFormatError &) {
        QCOMPARE(QStringLiteral("format"), outcome);
    }
}

QTEST_GUILESS_MAIN(TestSessionRecords)
#include "tst_session_records.moc"
