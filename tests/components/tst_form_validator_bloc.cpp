/*
 * Checks FormValidatorBloc, which keeps a map of named ValidatorField entries, validates them and
 * announces each change through a queued changed signal. FormValidatorBuilder is also checked; it
 * redraws from that signal. A field holds a FormValue, an optional required message and an
 * optional custom validator, which gets the field's value and all form values. The required test
 * is off until validate() is first called. After that, an empty, whitespace-only or absent value
 * fails it, and its message wins over the custom validator.
 */
#include "components/form/form_validator_bloc.h"
#include "components/form/form_validator_builder.h"
#include "support/quiet.h"

#include <QSignalSpy>
#include <QTest>

// Registering FormValue with the meta-type system lets it serve as a column type for data rows and
// QFETCH.
Q_DECLARE_METATYPE(FormValue)

namespace {

const QString requiredText = QStringLiteral("Veuillez renseigner le champ");

// Wraps each path in a Zfile so a row can hold a list of files; an empty list gives an empty list
// value, not an absent one.
FormValue files(QStringList paths)
{
    QList<Zfile> list;
    for (const QString &path : paths)
        list.append(Zfile{path});
    return list;
}

// What a listener saw at each delivery.
struct Delivery
{
    bool isValid;
    bool isLoading;
    // Holds only the text of the name field; the tests store strings there, so std::get<QString>
    // holds.
    QString value;
};

} // namespace

class TestFormValidatorBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requiredTestOnlyAfterFirstValidate_data();
    void requiredTestOnlyAfterFirstValidate();
    void freshFormIsValidAndValidateShowsEveryMessage();
    void requiredMessageComesBeforeCustomValidator();
    void customValidatorSeesTheValuesOfThePass();
    void deliveriesAreQueuedOnePerOperation();
    void loadingStatusLeavesErrorsAlone();
    void unknownKeyChangesNothing();
    void builderAppliesAtOnceAndAfterEachNotification();
    void disposeDropsPendingNotifications();
};

void TestFormValidatorBloc::requiredTestOnlyAfterFirstValidate_data()
{
    QTest::addColumn<FormValue>("value");
    QTest::addColumn<bool>("submitted");
    QTest::addColumn<bool>("fails");

    // Before the first validate, an empty value is not an error even when the field has a required
    // message.
    QTest::newRow("empty text, not submitted") << FormValue(QString()) << false << false;
    QTest::newRow("empty text, submitted") << FormValue(QString()) << true << true;
    // Once submitted, whitespace-only text counts as empty, while text with spaces around a letter
    // passes.
    QTest::newRow("spaces only, submitted") << FormValue(QStringLiteral("   \t")) << true << true;
    QTest::newRow("text, submitted") << FormValue(QStringLiteral(" a ")) << true << false;
    QTest::newRow("absent, not submitted") << FormValue() << false << false;
    QTest::newRow("absent, submitted") << FormValue() << true << true;
    // File contents are not looked at: a single file and any list, even an empty one, satisfy the
    // required test.
    QTest::newRow("file, submitted") << FormValue(Zfile{"/tmp/a.xlsx"}) << true << false;
    QTest::newRow("empty file list, submitted") << files({}) << true << false;
    QTest::newRow("file list, submitted") << files({"/tmp/a.xlsx", "/tmp/b.xlsx"}) << true << false;
}

void TestFormValidatorBloc::requiredTestOnlyAfterFirstValidate()
{
    QFETCH(FormValue, value);
    QFETCH(bool, submitted);
    QFETCH(bool, fails);

    FormValidatorBloc bloc({{"field", ValidatorField(QStringLiteral("start"), requiredText)}});
    // Validate with the initial value start passes, so in these rows it only switches the required
    // test on.
    if (submitted)
        QVERIFY(bloc.validate());
    bloc.changeValue("field", value);

    const ValidatorField &field = bloc.data().fields.value("field");
    QCOMPARE(field.error(), fails ? std::optional(requiredText) : std::nullopt);
    QCOMPARE(bloc.data().isValid, !fails);
    // The stored value comes back as given, spaces included, whether or not it failed.
    QCOMPARE(bloc.getFormValues().value("field"), value);
}

void TestFormValidatorBloc::freshFormIsValidAndValidateShowsEveryMessage()
{
    FormValidatorBloc bloc({{"a", ValidatorField(QString(), QStringLiteral("A manque"))},
                            {"b", ValidatorField(QString(), QStringLiteral("B manque"))},
                            {"free", ValidatorField()}});
    // A fresh form is valid even though two required fields are empty, because nothing has been
    // submitted yet.
    QVERIFY(bloc.data().isValid);
    for (const ValidatorField &field : bloc.data().fields)
        QVERIFY(!field.error());

    // Validate returns false and shows every failing message at once, not only the first.
    QVERIFY(!bloc.validate());
    QCOMPARE(bloc.data().fields.value("a").error(), std::optional(QStringLiteral("A manque")));
    QCOMPARE(bloc.data().fields.value("b").error(), std::optional(QStringLiteral("B manque")));
    QVERIFY(!bloc.data().fields.value("free").error());

    bloc.changeValue("a", QStringLiteral("x"));
    // Fixing a clears its own error, but the form stays invalid while b still fails.
    QVERIFY(!bloc.data().isValid);
    QVERIFY(!bloc.data().fields.value("a").error());
    bloc.changeValue("b", QStringLiteral("y")); // the last wrong value put right
    QVERIFY(bloc.data().isValid);
    bloc.changeValue("b", QStringLiteral("  ")); // still submitted: the required test stays on
    QCOMPARE(bloc.data().fields.value("b").error(), std::optional(QStringLiteral("B manque")));
}

void TestFormValidatorBloc::requiredMessageComesBeforeCustomValidator()
{
    int calls = 0;
    const ValidatorField::Validator tooShort = [&calls](const FormValue &value, const FormValues &) {
        ++calls;
        // Reading the value as QString relies on this field only ever holding text.
        return std::get<QString>(value).size() < 3 ? std::optional(QStringLiteral("trop court")) : std::nullopt;
    };
    FormValidatorBloc bloc({{"password", ValidatorField(QString(), requiredText, tooShort)}});

    bloc.changeValue("password", QStringLiteral("ab")); // before submission: the custom test runs
    QCOMPARE(bloc.data().fields.value("password").error(), std::optional(QStringLiteral("trop court")));
    QCOMPARE(calls, 1);

    bloc.changeValue("password", QStringLiteral("  "));
    // After validate, the spaces fail the required test.
    QVERIFY(!bloc.validate());
    // The required message is shown in place of the custom one.
    QCOMPARE(bloc.data().fields.value("password").error(), std::optional(requiredText));
    QCOMPARE(calls, 2); // the edit ran it; validate did not
}

void TestFormValidatorBloc::customValidatorSeesTheValuesOfThePass()
{
    QList<FormValues> seen;
    const ValidatorField::Validator record = [&seen](const FormValue &, const FormValues &values) {
        seen.append(values);
        return std::optional<QString>();
    };
    FormValidatorBloc bloc({{"one", ValidatorField(QStringLiteral("1"), std::nullopt, record)},
                            {"two", ValidatorField(QStringLiteral("2"), std::nullopt, record)}});
    // Changing one field reruns the validator of every field in the same pass.
    bloc.changeValue("two", QStringLiteral("deux"));
    // Two calls, one per field, and each is handed the whole form.
    QCOMPARE(seen.size(), 2);
    for (const FormValues &values : seen) {
        QCOMPARE(values.value("one"), FormValue(QStringLiteral("1")));
        // Both calls see two's new value next to one's unchanged value, so the map is updated
        // before any validator runs.
        QCOMPARE(values.value("two"), FormValue(QStringLiteral("deux")));
    }
}

void TestFormValidatorBloc::deliveriesAreQueuedOnePerOperation()
{
    FormValidatorBloc bloc({{"name", ValidatorField(QString(), requiredText)}});
    QList<Delivery> deliveries;
    // The handler records what each delivery carries at the moment it is handled.
    connect(&bloc, &FormValidatorBloc::changed, this, [&deliveries](const FormValidatorData &data) {
        deliveries.append({data.isValid, data.isLoading, std::get<QString>(data.fields.value("name").value())});
    });

    bloc.changeValue("name", QStringLiteral("a"));
    bloc.changeValue("name", QStringLiteral("ab"));
    QCOMPARE(deliveries.size(), 0); // never from inside the call
    // QTRY_COMPARE spins the event loop until both queued deliveries arrive.
    QTRY_COMPARE(deliveries.size(), 2);
    // The snapshot is shared: both deliveries show the state at delivery time.
    QCOMPARE(deliveries.at(0).value, QStringLiteral("ab"));
    QCOMPARE(deliveries.at(1).value, QStringLiteral("ab"));

    // validate and setLoadingStatus each queue one more delivery.
    bloc.validate();
    bloc.setLoadingStatus(true);
    QCOMPARE(deliveries.size(), 2);
    QTRY_COMPARE(deliveries.size(), 4);
    // The fourth delivery carries the loading flag set by the last operation.
    QVERIFY(deliveries.at(3).isLoading);
    // Passes only if no fifth delivery turns up while staysQuiet lets events run.
    QVERIFY(staysQuiet([&deliveries] { return deliveries.size() > 4; }));
    QCOMPARE(deliveries.size(), 4); // exactly one per operation
}

void TestFormValidatorBloc::loadingStatusLeavesErrorsAlone()
{
    FormValidatorBloc bloc({{"name", ValidatorField(QString(), requiredText)}});
    QVERIFY(!bloc.validate());
    bloc.setLoadingStatus(true);
    QVERIFY(bloc.data().isLoading);
    // Setting loading keeps the failed validation, so isValid and the message stay as validate
    // left them.
    QVERIFY(!bloc.data().isValid);
    QCOMPARE(bloc.data().fields.value("name").error(), std::optional(requiredText));
    bloc.setLoadingStatus(false);
    QVERIFY(!bloc.data().isLoading);
    QCOMPARE(bloc.data().fields.value("name").error(), std::optional(requiredText));
}

void TestFormValidatorBloc::unknownKeyChangesNothing()
{
    FormValidatorBloc bloc({{"name", ValidatorField(QStringLiteral("x"))}});
    QSignalSpy spy(&bloc, &FormValidatorBloc::changed);
    try {
        // The form knows only the key name, not nom.
        bloc.changeValue("nom", QStringLiteral("y"));
        QFAIL("an unknown key must raise");
    } catch (const UnknownFieldError &error) {
        // The exception message names the missing key.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("field with key: nom not found"));
    }
    // The failed call leaves the known field's value as it was.
    QCOMPARE(bloc.getFormValues().value("name"), FormValue(QStringLiteral("x")));
    // No changed signal is queued for the failed call.
    QVERIFY(staysQuiet([&spy] { return !spy.isEmpty(); }));
}

void TestFormValidatorBloc::builderAppliesAtOnceAndAfterEachNotification()
{
    FormValidatorBloc bloc({{"name", ValidatorField(QString(), requiredText)}});
    QList<bool> applied;
    // The builder callback runs once at construction with the bloc's current data, then again for
    // each changed delivery.
    FormValidatorBuilder builder(&bloc, new QWidget,
                                 [&applied](const FormValidatorData &data) { applied.append(data.isValid); });
    QCOMPARE(applied, QList<bool>{true}); // drawn at once from the current data

    bloc.validate();
    // validate makes the required field fail, and the queued delivery redraws with isValid false.
    QTRY_COMPARE(applied, (QList<bool>{true, false}));
}

void TestFormValidatorBloc::disposeDropsPendingNotifications()
{
    FormValidatorBloc bloc({{"name", ValidatorField()}});
    QSignalSpy spy(&bloc, &FormValidatorBloc::changed);
    // This queues a delivery that dispose must drop before it is handled.
    bloc.changeValue("name", QStringLiteral("a"));
    bloc.dispose();
    // Operations after dispose queue nothing either.
    bloc.setLoadingStatus(true);
    QVERIFY(staysQuiet([&spy] { return !spy.isEmpty(); }));
}

QTEST_MAIN(TestFormValidatorBloc)
#include "tst_form_validator_bloc.moc"
