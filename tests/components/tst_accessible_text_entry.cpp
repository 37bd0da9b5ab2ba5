/*
 * Drives text fields through Qt's accessible editable-text interface, the way dictation tools
 * write into them, and checks that the form's change callback hears each such edit as it would
 * hear typing. The helpers in the anonymous namespace fetch a line edit's accessible interface and
 * replace its whole text. The test slots use them on a bare MyOutlineTextField, on one with the
 * date formatter, and on a LoginPage whose sign-in request goes to a RecordingServer that keeps
 * the requests it gets.
 */
#include "components/feedback/overlay_notifications.h"
#include "components/form/date_input_formatter.h"
#include "components/form/my_outline_text_field.h"
#include "platform/material_icons.h"
#include "screens/login_page.h"
#include "support/find_widget.h"
#include "support/recording_server.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QAccessibleInterface *accessibleOf(QLineEdit *input)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(input);
    // qFatal aborts the whole run when the widget has no accessible interface or lacks the
    // editable-text or text part, so callers can use both parts without null checks.
    if (!interface || !interface->editableTextInterface() || !interface->textInterface())
        qFatal("no editable text interface");
    return interface;
}

// Sets the whole text as dictation software does through AT-SPI's SetTextContents.
void dictate(QLineEdit *input, const QString &text)
{
    QAccessibleInterface *interface = accessibleOf(input);
    // The range runs from 0 to the current character count, so the new text takes the place of
    // everything the field held; on an empty field the count is 0 and the text is simply inserted.
    interface->editableTextInterface()->replaceText(0, interface->textInterface()->characterCount(), text);
}

} // namespace

// Text put into a field from outside, through its accessible interface, reaches the form as typing does.
class TestAccessibleTextEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formFollowsEveryAccessibleEdit_data();
    void formFollowsEveryAccessibleEdit();
    void formattersApplyToAccessibleEdits();
    void dictatedSignInSendsTheDictatedValues();
};

// clang-format off
void TestAccessibleTextEntry::formFollowsEveryAccessibleEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set the value") << "value" << "dicté";
    QTest::newRow("replace all text") << "replace" << "dicté";
    // Inserting "XY" at offset 2 of "abcd" gives "abXYcd"; deleting offsets 1 to 3 removes "bc"
    // and leaves "ad".
    QTest::newRow("insert in the middle") << "insert" << "abXYcd";
    QTest::newRow("delete a range") << "delete" << "ad";
}
// clang-format on

void TestAccessibleTextEntry::formFollowsEveryAccessibleEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    QStringList changes;
    MyOutlineTextField field(
        QString(), QStringLiteral("Matricule"), [&](const QString &text) { changes << text; }, MaterialIcons::person);
    field.show();
    field.lineEdit()->setFocus();
    // The text is typed first so the edits below change existing text; the callback must have
    // heard the full "abcd" before the list is cleared to keep only what the accessible edit
    // causes.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("abcd"));
    QCOMPARE(changes.last(), QStringLiteral("abcd"));
    changes.clear();

    QAccessibleInterface *interface = accessibleOf(field.lineEdit());
    // Each row reaches the field through a different accessible entry point: setting the Value,
    // replacing the whole text, inserting text, or deleting a range.
    if (edit == QLatin1String("value"))
        interface->setText(QAccessible::Value, QStringLiteral("dicté"));
    else if (edit == QLatin1String("replace"))
        dictate(field.lineEdit(), QStringLiteral("dicté"));
    else if (edit == QLatin1String("insert"))
        interface->editableTextInterface()->insertText(2, QStringLiteral("XY"));
    else
        interface->editableTextInterface()->deleteText(1, 3);

    QCOMPARE(field.lineEdit()->text(), expected);
    QCOMPARE(changes, QStringList{expected}); // once, and nothing echoed back

    // Typing goes on from there, still once per edit.
    QTest::keyClick(field.lineEdit(), Qt::Key_End);
    // The End key puts the cursor after the text the accessible edit left, so "z" is appended and
    // the callback's second entry is the expected text followed by "z".
    QTest::keyClicks(field.lineEdit(), QStringLiteral("z"));
    QCOMPARE(changes, (QStringList{expected, expected + u'z'}));
}

void TestAccessibleTextEntry::formattersApplyToAccessibleEdits()
{
    QStringList changes;
    MyOutlineTextFieldOptions options;
    options.inputFormatters = {DateInputFormatter()};
    MyOutlineTextField field(
        QString(), QStringLiteral("Date de Debut"), [&](const QString &text) { changes << text; },
        MaterialIcons::calendarToday, options);
    field.show();
    // A single digit dictated into the empty field goes through the DateInputFormatter like a
    // typed first character, so the rest of the mask is filled in.
    dictate(field.lineEdit(), QStringLiteral("3"));
    // The mask holds whoever edits: the field and the form show the same masked text.
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("3-/--/----"));
    QCOMPARE(changes, QStringList{QStringLiteral("3-/--/----")});
}

void TestAccessibleTextEntry::dictatedSignInSendsTheDictatedValues()
{
    RecordingServer server;
    // The server is made current and given a 401 reply for the authentication request before the
    // page is created; the test then checks only the request it records.
    server.makeCurrent();
    server.reply("GET", "/api/v1/authenticate", 401, R"({"code":"wrong_credentials"})");
    LoginPage page;
    page.resize(1280, 800);
    page.show();
    // Waiting for exposure ensures the fields and the button are shown before they are looked up
    // by accessible name.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    dictate(findByAccessibleName<QLineEdit>(&page, QStringLiteral("Matricule")), QStringLiteral("M042"));
    dictate(findByAccessibleName<QLineEdit>(&page, QStringLiteral("Mot de passe")), QStringLiteral("secret1"));
    auto *submit = findByAccessibleName<QPushButton>(&page, QStringLiteral("Se connecter"));
    // QTRY_VERIFY polls, so the button may become enabled once the events caused by the dictation
    // are processed; a click on a disabled button would be ignored.
    QTRY_VERIFY(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);

    QTRY_COMPARE(server.requestCount(), size_t(1));
    // The header must be Basic followed by the base64 of the matricule and the password joined by
    // a colon, so the dictated values are the ones that were sent.
    QCOMPARE(server.lastRequest().header("Authorization"),
             "Basic " + QByteArray("M042:secret1").toBase64().toStdString());
    // Every label named errorText on the page must be hidden; if one is visible, its text becomes
    // the failure message.
    for (auto *error : page.findChildren<QLabel *>(QStringLiteral("errorText")))
        QVERIFY2(!error->isVisible(), qPrintable(error->text()));
    // Closes the notification overlay singleton so nothing it shows outlives this test's page.
    OverlayNotifications::instance().close();
}

QTEST_MAIN(TestAccessibleTextEntry)
#include "tst_accessible_text_entry.moc"
