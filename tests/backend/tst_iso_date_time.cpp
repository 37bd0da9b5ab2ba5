/*
 * Table-driven checks of parseIsoDateTime. accepted_data lists ISO 8601 strings with the instant
 * each must give, and refused_data lists strings that must give an invalid QDateTime. The accepted
 * and refused slots run every row through the parser. The last test sends registerAt through
 * JsonReader::parse and UserModel::fromJson, to show that a user record takes the same forms and
 * throws on a refused one. Expected values are built in UTC, or in local time for strings with no
 * zone.
 */
#include "backend/errors.h"
#include "backend/iso_date_time.h"
#include "backend/json.h"
#include "backend/user_model.h"

#include <QTest>

namespace {

// Builds an expected instant in UTC; seconds and milliseconds default to zero so that rows without
// them stay short.
QDateTime utc(int year, int month, int day, int hours, int minutes, int seconds = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hours, minutes, seconds, ms), Qt::UTC);
}

// With no time spec, QDateTime uses local time. This is the expectation for strings without a zone
// designator, so the instant follows the machine's zone just as the parsed value does.
QDateTime local(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hours, minutes, seconds, ms));
}

} // namespace

// The user's "registerAt": every ISO 8601 date-time the backend may send, and nothing that is not a date.
class TestIsoDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void userRecordTakesEveryForm();
};

// clang-format off
void TestIsoDateTime::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // compared as the same instant, and with the same time spec
    QTest::newRow("extended, Z") << "2024-03-05T10:20:30Z" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("lower-case t and z") << "2024-03-05t10:20:30z" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("space for T") << "2024-03-05 10:20:30Z" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("no seconds") << "2024-03-05T10:20Z" << utc(2024, 3, 5, 10, 20);
    QTest::newRow("hours alone") << "2024-03-05T10Z" << utc(2024, 3, 5, 10, 0);
    QTest::newRow("milliseconds") << "2024-03-05T10:20:30.123Z" << utc(2024, 3, 5, 10, 20, 30, 123);
    // Fraction digits beyond the millisecond are dropped, not rounded: .123999999 gives 123 ms,
    // not 124.
    QTest::newRow("nine fraction digits, truncated") << "2024-03-05T10:20:30.123999999Z" << utc(2024, 3, 5, 10, 20, 30, 123);
    QTest::newRow("one fraction digit") << "2024-03-05T10:20:30.5Z" << utc(2024, 3, 5, 10, 20, 30, 500);
    QTest::newRow("comma fraction") << "2024-03-05T10:20:30,25Z" << utc(2024, 3, 5, 10, 20, 30, 250);
    // A fraction applies to the last unit written, so half a minute after 10:20 is 10:20:30.
    QTest::newRow("fraction of a minute") << "2024-03-05T10:20.5Z" << utc(2024, 3, 5, 10, 20, 30);
    // A quarter of an hour is 15 minutes, so 10.25 gives 10:15:00.
    QTest::newRow("fraction of an hour") << "2024-03-05T10.25Z" << utc(2024, 3, 5, 10, 15);
    // The offset is subtracted to reach UTC: 10:20:30 at +01:00 is 09:20:30Z, and the three offset
    // spellings must agree.
    QTest::newRow("+01:00") << "2024-03-05T10:20:30+01:00" << utc(2024, 3, 5, 9, 20, 30);
    QTest::newRow("+0100") << "2024-03-05T10:20:30+0100" << utc(2024, 3, 5, 9, 20, 30);
    QTest::newRow("+01") << "2024-03-05T10:20:30+01" << utc(2024, 3, 5, 9, 20, 30);
    // 22:00 plus 5 h 30 is 27:30, which rolls over to 03:30 on the next day.
    QTest::newRow("-05:30 across midnight") << "2024-03-05T22:00-05:30" << utc(2024, 3, 6, 3, 30);
    QTest::newRow("-00:00") << "2024-03-05T10:20:30-00:00" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("no zone: local time") << "2024-03-05T10:20:30" << local(2024, 3, 5, 10, 20, 30);
    // Microseconds below one millisecond vanish, leaving exactly 10:20:30.000 local.
    QTest::newRow("no zone, fraction") << "2024-03-05T10:20:30.000001" << local(2024, 3, 5, 10, 20, 30);
    QTest::newRow("basic") << "20240305T102030Z" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("basic, lower case") << "20240305t102030z" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("basic, no seconds") << "20240305T1020+0100" << utc(2024, 3, 5, 9, 20);
    // Offset -02 adds two hours: 10:20:30.75 becomes 12:20:30.750 UTC.
    QTest::newRow("basic, fraction") << "20240305T102030.75-02" << utc(2024, 3, 5, 12, 20, 30, 750);
    QTest::newRow("basic, no zone") << "20240305T102030" << local(2024, 3, 5, 10, 20, 30);
    // January's 31 days plus February's 29 make 60, so day 065 of 2024 is 5 March.
    QTest::newRow("ordinal date") << "2024-065T10:20Z" << utc(2024, 3, 5, 10, 20);
    QTest::newRow("ordinal date, basic") << "2024065T1020Z" << utc(2024, 3, 5, 10, 20);
    // Week 1 of 2024 starts on Monday 1 January, so week 10 starts 63 days later on 4 March, and
    // its day 2 is 5 March.
    QTest::newRow("week date") << "2024-W10-2T10:20Z" << utc(2024, 3, 5, 10, 20);
    QTest::newRow("week date, basic") << "2024W102T1020Z" << utc(2024, 3, 5, 10, 20);
    // ISO week 1 is the week holding the year's first Thursday; for 2025 that week begins on
    // Monday 30 December 2024.
    QTest::newRow("week 1 starting in the year before") << "2025-W01-1T00:00Z" << utc(2024, 12, 30, 0, 0);
    // 2020 has 53 ISO weeks, and the Sunday of the last one falls on 3 January 2021.
    QTest::newRow("week 53") << "2020-W53-7T00:00Z" << utc(2021, 1, 3, 0, 0);
    // 24:00 is the midnight that ends a day, so the end of 31 December 2024 is 2025-01-01T00:00Z.
    QTest::newRow("24:00 ends the day") << "2024-12-31T24:00:00Z" << utc(2025, 1, 1, 0, 0);
    // QDateTime cannot hold second 60, so a leap second is expected on the following second, here
    // the new year.
    QTest::newRow("leap second") << "2016-12-31T23:59:60Z" << utc(2017, 1, 1, 0, 0);
    QTest::newRow("29 February of a leap year") << "2024-02-29T12:00Z" << utc(2024, 2, 29, 12, 0);
    // A date with no time is midnight in local time.
    QTest::newRow("date alone") << "2024-03-05" << local(2024, 3, 5);
    QTest::newRow("date alone, basic") << "20240305" << local(2024, 3, 5);
}

void TestIsoDateTime::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("day first") << "05/03/2024";
    QTest::newRow("words") << "hier";
    // Ten bare digits fit neither the eight-digit basic date nor the seven-digit basic ordinal
    // date.
    QTest::newRow("epoch seconds") << "1700000000";
    // Reduced precision (a year and month, or a year alone) is refused even though ISO 8601 allows
    // it.
    QTest::newRow("month without day") << "2024-03";
    QTest::newRow("year alone") << "2024";
    QTest::newRow("time alone") << "10:20:30";
    QTest::newRow("T without time") << "2024-03-05T";
    QTest::newRow("impossible day") << "2024-02-30T10:00Z";
    QTest::newRow("29 February of a common year") << "2023-02-29";
    QTest::newRow("month 13") << "2024-13-01T10:00Z";
    QTest::newRow("hour 25") << "2024-03-05T25:00Z";
    // Hour 24 is accepted only with zero minutes and seconds.
    QTest::newRow("24:30") << "2024-03-05T24:30Z";
    QTest::newRow("minute 60") << "2024-03-05T10:60Z";
    QTest::newRow("second 61") << "2024-03-05T10:20:61Z";
    // 2023 is a common year of 365 days.
    QTest::newRow("ordinal day 366 of a common year") << "2023-366";
    QTest::newRow("ordinal day 0") << "2024-000";
    // 2023 has only 52 ISO weeks.
    QTest::newRow("week 53 of a 52-week year") << "2023-W53-1";
    QTest::newRow("weekday 8") << "2024-W10-8";
    QTest::newRow("offset hour 24") << "2024-03-05T10:20+24:00";
    QTest::newRow("offset minute 60") << "2024-03-05T10:20+01:60";
    QTest::newRow("offset of one digit") << "2024-03-05T10:20+1";
    QTest::newRow("unknown zone letter") << "2024-03-05T10:20:30A";
    QTest::newRow("zone name") << "2024-03-05T10:20:30 UTC";
    // Date and time must both be basic or both extended; mixing the two is refused in either
    // order.
    QTest::newRow("basic time after extended date") << "2024-03-05T102030Z";
    QTest::newRow("extended time after basic date") << "20240305T10:20:30Z";
    QTest::newRow("space in basic form") << "20240305 102030";
    QTest::newRow("fraction without digits") << "2024-03-05T10:20:30.Z";
    QTest::newRow("single-digit hour") << "2024-03-05T9:20Z";
    // Nothing is trimmed: whitespace around the text, or text after it, makes the whole string
    // invalid.
    QTest::newRow("surrounding spaces") << " 2024-03-05T10:20Z ";
    QTest::newRow("trailing text") << "2024-03-05T10:20Zfoo";
}
// clang-format on

void TestIsoDateTime::accepted()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = parseIsoDateTime(text);
    QVERIFY2(parsed.isValid(), qPrintable(text));
    // Milliseconds since the epoch compare the instant, whatever zone each side carries.
    QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    // Only local versus non-local is compared, so a UTC value and a fixed-offset value with the
    // same instant both pass.
    QCOMPARE(parsed.timeSpec() == Qt::LocalTime, expected.timeSpec() == Qt::LocalTime);
}

void TestIsoDateTime::refused()
{
    QFETCH(QString, text);
    // The message prints what was parsed, to show the value a refused string turned into.
    QVERIFY2(!parseIsoDateTime(text).isValid(), qPrintable(parseIsoDateTime(text).toString(Qt::ISODateWithMs)));
}

void TestIsoDateTime::userRecordTakesEveryForm()
{
    const auto user = [](const QString &registerAt) {
        // A complete user record in which only registerAt varies, so any failure comes from that
        // field.
        return UserModel::fromJson(JsonReader::parse(
            QStringLiteral(
                R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"+33 1","isFemale":false,"registerAt":"%1","_id":"u1"})")
                .arg(registerAt)));
    };
    // Lower-case basic form with an offset: 10:20 at +0100 is 09:20 UTC.
    QCOMPARE(user(QStringLiteral("20240305t1020+0100")).registerAt->toUTC(), utc(2024, 3, 5, 9, 20));
    // A refused form makes fromJson throw JsonFormatError, so no record is built.
    QVERIFY_THROWS_EXCEPTION(JsonFormatError, user(QStringLiteral("2024-03")));
}

QTEST_GUILESS_MAIN(TestIsoDateTime)
#include "tst_iso_date_time.moc"
