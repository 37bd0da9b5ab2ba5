/*
 * Tests the helpers that classify a std::exception_ptr, and the Outcome that awaitTask makes from
 * a coroutine. Two coroutines fail on demand. answerAfterATurn gives 7 or rethrows, either before
 * or after suspending. stepAfterATurn does the same with no value. The tests check
 * isSocketFailure, exceptionAs and exceptionText against each kind of failure. They also check
 * that an Outcome holds either the value or the exact exception thrown, and that succeedsOrLogs
 * gives true or logs its label with the error text.
 */
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/outcome.h"
#include "support/await_task.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QTest>

namespace {

// Fails after a turn of the event loop, as a request does, or at once, before its first suspension.
QCoro::Task<int> answerAfterATurn(std::exception_ptr failure, bool failAtOnce)
{
    // Throwing before the first co_await checks that a failure raised while the task starts is
    // captured like a later one.
    if (failAtOnce && failure)
        std::rethrow_exception(failure);
    // A zero-millisecond sleep still suspends until the event loop turns, as a reply from the
    // network would.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (failure)
        std::rethrow_exception(failure);
    co_return 7;
}

QCoro::Task<void> stepAfterATurn(std::exception_ptr failure)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Awaiting an operation as a value, and telling its failures apart.
class TestOutcome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failureKinds_data();
    void failureKinds();
    void captureGivesValueOrFailure_data();
    void captureGivesValueOrFailure();
    void captureOfAStep();
    void succeedsOrLogs();
};

void TestOutcome::failureKinds_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<bool>("socketFailure");
    QTest::addColumn<int>("httpStatus"); // 0: not an HttpError
    QTest::addColumn<QString>("text");

    // No exception at all: not a socket failure, not an HttpError, and empty text.
    QTest::newRow("none") << std::exception_ptr() << false << 0 << QString();
    QTest::newRow("unreachable") << std::make_exception_ptr(SocketFailure("Connection refused")) << true << 0
                                 << "Connection refused";
    // exceptionText uses the HttpError's own rendering of code, message and data.
    QTest::newRow("http error") << std::make_exception_ptr(HttpError::parse(404, "absent")) << false << 404
                                << "HttpError: code: 404, message: absent, data: null";
    QTest::newRow("decode error") << std::make_exception_ptr(JsonTypeError("x")) << false << 0 << "x";
    // An exception that is not a std::exception carries no message, so the text is "unknown
    // error".
    QTest::newRow("anything") << std::make_exception_ptr(42) << false << 0 << "unknown error";
}

void TestOutcome::failureKinds()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(bool, socketFailure);
    QFETCH(int, httpStatus);
    QFETCH(QString, text);
    QCOMPARE(isSocketFailure(error), socketFailure);
    // Gives the HttpError as an optional, empty for every other kind and for no exception.
    const std::optional<HttpError> httpError = exceptionAs<HttpError>(error);
    QCOMPARE(httpError.has_value(), httpStatus != 0);
    if (httpError)
        QCOMPARE(httpError->code(), httpStatus);
    QCOMPARE(exceptionText(error), text);
}

void TestOutcome::captureGivesValueOrFailure_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<bool>("failAtOnce");

    QTest::newRow("succeeds") << std::exception_ptr() << false;
    QTest::newRow("fails after a turn") << std::make_exception_ptr(SocketFailure("Host not found")) << false;
    // This error is raised before the first suspension, so it takes the failAtOnce path.
    QTest::newRow("fails at once") << std::make_exception_ptr(FormValueError("no files")) << true;
    QTest::newRow("fails with no std::exception") << std::make_exception_ptr(42) << false;
}

void TestOutcome::captureGivesValueOrFailure()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(bool, failAtOnce);
    // awaitTask gives the task's value or exception as an Outcome instead of letting the exception
    // escape.
    const Outcome<int> outcome = awaitTask(answerAfterATurn(failure, failAtOnce));
    QCOMPARE(outcome.ok(), !failure);
    QCOMPARE(outcome.value.has_value(), !failure);
    if (!failure) {
        QCOMPARE(*outcome.value, 7);
        QVERIFY(outcome.errorText().isEmpty());
        return;
    }
    QCOMPARE(outcome.error, failure); // the very exception, not a copy of it
    QCOMPARE(outcome.errorText(), exceptionText(failure));
    // errorAs agrees with isSocketFailure on every row.
    QCOMPARE(outcome.errorAs<SocketFailure>().has_value(), isSocketFailure(failure));
}

void TestOutcome::captureOfAStep()
{
    // Done is the value type of a step that returns nothing; value is set on success and empty on
    // failure.
    const Outcome<Done> done = awaitTask(stepAfterATurn({}));
    QVERIFY(done.ok());
    QVERIFY(done.value);

    const Outcome<Done> failed = awaitTask(stepAfterATurn(std::make_exception_ptr(JsonParseError("not JSON"))));
    QVERIFY(!failed.ok());
    QVERIFY(!failed.value);
    QCOMPARE(failed.errorText(), QStringLiteral("not JSON"));
}

void TestOutcome::succeedsOrLogs()
{
    // Any warning fails the test here, so a step that succeeds must log nothing.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(QCoro::waitFor(::succeedsOrLogs(QStringLiteral("Sign-out failed"), stepAfterATurn({}))));

    // The warning is the label, a colon and the exception's text.
    QTest::ignoreMessage(QtWarningMsg, "Sign-out failed: keyring locked");
    QVERIFY(!QCoro::waitFor(::succeedsOrLogs(
        QStringLiteral("Sign-out failed"), stepAfterATurn(std::make_exception_ptr(FileError("keyring locked", "k"))))));
}

QTEST_MAIN(TestOutcome)
#include "tst_outcome.moc"
