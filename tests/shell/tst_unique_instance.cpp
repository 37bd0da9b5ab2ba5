/*
 * Checks the process-wide registry reached through locator(). update adds or replaces a value, and
 * registerInstance refuses a type already present. get fails with a message naming an unknown
 * type, and a factory runs lazily, on the first get only.
 */
#include "backend/unique_instance.h"

#include <QTest>

// Each test uses its own types: the registry is process-wide and never forgets an instance.
namespace registry_test {
struct Updated
{
    int value = 0;
};
struct Registered
{
    int value = 0;
};
struct Missing
{ };
struct Built
{
    int value = 0;
};
struct Failing
{ };
} // namespace registry_test

using namespace registry_test;

class TestUniqueInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void updateAddsThenRegisterRefuses();
    void registerThenUpdateReplaces();
    void getUnknownNamesTheType();
    void factoryRunsOnceAtFirstGet();
    void failingFactoryLeavesRegistryUnchanged();
    void locatorIsTheSingleRegistry();
};

void TestUniqueInstance::updateAddsThenRegisterRefuses()
{
    locator().update(Updated{1});
    QCOMPARE(locator().get<Updated>().value, 1);
    try {
        // Registration refuses the type even though it was update that put it there.
        locator().registerInstance(Updated{2});
        QFAIL("a second registration must fail");
    } catch (const RegistryError &e) {
        QCOMPARE(e.message(), QStringLiteral("Un element de type Updated a déjà été enregistré !"));
    }
    // The refused registration leaves the first value in place.
    QCOMPARE(locator().get<Updated>().value, 1);
}

void TestUniqueInstance::registerThenUpdateReplaces()
{
    locator().registerInstance(Registered{1});
    locator().update(Registered{2});
    QCOMPARE(locator().get<Registered>().value, 2);
}

void TestUniqueInstance::getUnknownNamesTheType()
{
    try {
        locator().get<Missing>();
        QFAIL("get of an unknown type must fail");
    } catch (const RegistryError &e) {
        QCOMPARE(e.message(), QStringLiteral("Aucun element de type Missing n'a été enregistré !"));
    }
    // The failed get does not register the type.
    QVERIFY(!locator().contains<Missing>());
}

void TestUniqueInstance::factoryRunsOnceAtFirstGet()
{
    int calls = 0;
    locator().registerFactory<Built>([&calls] {
        ++calls;
        return std::make_shared<Built>(Built{7});
    });
    // The factory has not run at registration; it runs at the first get, and its result serves
    // every later get.
    QCOMPARE(calls, 0);
    QCOMPARE(locator().get<Built>().value, 7);
    QCOMPARE(locator().get<Built>().value, 7);
    QCOMPARE(calls, 1);
    // Once built, the type counts as present, so a registration is refused.
    QVERIFY_THROWS_EXCEPTION(RegistryError, locator().registerInstance(Built{8}));
}

void TestUniqueInstance::failingFactoryLeavesRegistryUnchanged()
{
    int calls = 0;
    locator().registerFactory<Failing>([&calls]() -> std::shared_ptr<Failing> {
        if (++calls == 1)
            throw std::runtime_error("not yet");
        return std::make_shared<Failing>();
    });
    // The factory's own exception passes through unchanged, not wrapped in a RegistryError.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, locator().get<Failing>());
    QVERIFY(!locator().contains<Failing>());
    locator().get<Failing>(); // the factory is still in place
    QCOMPARE(calls, 2);
}

void TestUniqueInstance::locatorIsTheSingleRegistry()
{
    QCOMPARE(&locator(), &UniqueInstance::getInstance());
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUniqueInstance)
#include "tst_unique_instance.moc"
