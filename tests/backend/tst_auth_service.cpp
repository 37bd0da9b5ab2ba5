/*
 * Tests how AuthService stores the session in SecureStore: storing, reading back, removing, and
 * rejecting unreadable entries. `init` removes the entry before every slot, so each slot starts
 * with nothing stored. Registering a session also updates the locator's AuthData, but removing it
 * leaves the locator unchanged.
 */
#include "backend/auth_service.h"
#include "backend/errors.h"
#include "backend/secure_store.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"

#include <QTest>

// The stored session, in the real keyring of the private session that the test run starts.
class TestAuthService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void missingEntryReadsAsNothing();
    void storedExactlyAndReadBack();
    void removeDeletesAndKeepsRegistry();
    void unreadableStoredValueFails_data();
    void unreadableStoredValueFails();
};

void TestAuthService::init()
{
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

void TestAuthService::missingEntryReadsAsNothing()
{
    const auto read = awaitTask(AuthService::getAuthData());
    QVERIFY2(read.ok(), qPrintable(read.errorText()));
    QVERIFY(!read.value->has_value());
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok()); // deleting a missing entry succeeds
}

void TestAuthService::storedExactlyAndReadBack()
{
    // The token holds '.', '/', '=' and '+' to show that it is stored exactly, with no escaping.
    const AuthData auth{"65f0c1", "tok.en/=+"};
    const auto stored = awaitTask(AuthService::registerAuthData(auth));
    QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
    QCOMPARE(locator().get<AuthData>(), auth);

    const auto raw = awaitTask(SecureStore::instance().read(AuthService::storageKey));
    QVERIFY(raw.ok() && raw.value->has_value());
    // The stored form is compact JSON using the same `_id` and `accessToken` keys as the sign-in
    // reply.
    QCOMPARE(**raw.value, QStringLiteral(R"({"_id":"65f0c1","accessToken":"tok.en/=+"})"));

    const auto read = awaitTask(AuthService::getAuthData());
    QVERIFY(read.ok() && read.value->has_value());
    QCOMPARE(**read.value, auth);
}

void TestAuthService::removeDeletesAndKeepsRegistry()
{
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u", "t"})).ok());
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
    const auto read = awaitTask(AuthService::getAuthData());
    QVERIFY(read.ok() && !read.value->has_value());
    // The registry keeps the session after its removal, so the session in memory outlives the
    // stored one.
    QCOMPARE(locator().get<AuthData>(), (AuthData{"u", "t"}));
}

void TestAuthService::unreadableStoredValueFails_data()
{
    QTest::addColumn<QString>("stored");
    // Each row fails for a different reason: invalid JSON, an array instead of an object, and an
    // object with no accessToken.
    QTest::newRow("not json") << "{oops";
    QTest::newRow("not an object") << R"(["u","t"])";
    QTest::newRow("missing token") << R"({"_id":"u"})";
}

void TestAuthService::unreadableStoredValueFails()
{
    QFETCH(QString, stored);
    QVERIFY(awaitTask(SecureStore::instance().write(AuthService::storageKey, stored)).ok());
    QVERIFY(!awaitTask(AuthService::getAuthData()).ok());
    // The entry stays as it was until a sign-in overwrites it.
    const auto raw = awaitTask(SecureStore::instance().read(AuthService::storageKey));
    // value_or turns a missing entry into an empty string, which never equals a row's stored text.
    QCOMPARE(raw.value->value_or(QString()), stored);
}

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
