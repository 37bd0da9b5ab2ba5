// A thread that needs a decimal point gets one for a scope, on a French desktop too, without touching the
// locale of the rest of the application.

#include "platform/c_numeric_locale.h"

#include <QTest>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <future>
#include <optional>

namespace {

QByteArray printed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The name of Sunday 3 March 2024, in the calling thread's locale.
QByteArray dayName()
{
    std::tm day{};
    day.tm_year = 124;
    day.tm_mon = 2;
    day.tm_mday = 3;
    day.tm_wday = 0;
    char text[32];
    return QByteArray(text, qsizetype(std::strftime(text, sizeof text, "%A", &day)));
}

} // namespace

class TestCNumericLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // As QCoreApplication leaves it on a French desktop.
        QVERIFY2(std::setlocale(LC_ALL, "fr_FR.UTF-8"), "locale missing: scripts/install-deps generates it");
        QCOMPARE(printed(0.25), QByteArray("0,25"));
    }

    void pointOnlyInTheScope()
    {
        {
            const CNumericLocale scope;
            QCOMPARE(printed(0.25), QByteArray("0.25"));
            QCOMPARE(std::strtod("0.25", nullptr), 0.25);
            {
                const CNumericLocale inner;
                QCOMPARE(printed(1.5), QByteArray("1.5"));
            }
            QCOMPARE(printed(1.5), QByteArray("1.5")); // an inner scope gives back the outer one
        }
        QCOMPARE(printed(0.25), QByteArray("0,25"));
    }

    // Only the thread in the scope changes: the window's thread goes on formatting for the user meanwhile.
    void otherThreadsKeepTheUsersLocale()
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::future<std::pair<QByteArray, QByteArray>> worker = std::async(std::launch::async, [&] {
            const CNumericLocale scope;
            entered.set_value();
            release.get_future().wait();
            return std::pair(printed(0.5), dayName());
        });
        entered.get_future().wait();
        const QByteArray here = printed(0.5);
        release.set_value();
        QCOMPARE(here, QByteArray("0,5"));
        const auto [number, day] = worker.get();
        QCOMPARE(number, QByteArray("0.5"));
        QCOMPARE(day, QByteArray("dimanche")); // the thread's other categories stay the user's
    }
};

QTEST_GUILESS_MAIN(TestCNumericLocale)
#include "tst_c_numeric_locale.moc"
