/*
 * Checks date entry: DateInputFormatter on single edits against the "--/--/----" mask, the same
 * formatter under real key presses and pastes in a MyOutlineTextField, and the Utils date helpers.
 * formatEditUpdate takes the previous and the proposed TextEditingValue and returns what the field
 * should show. The mask has slots at offsets 0–1, 3–4 and 6–9 and separators at 2 and 5.
 * initTestCase fixes the process time zone first, so the local-time checks in the later Utils
 * tests do not depend on the machine's own zone.
 */
#include "backend/utils.h"
#include "components/form/date_input_formatter.h"
#include "components/form/my_outline_text_field.h"
#include "platform/material_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <ctime>

// QTest::addColumn and QFETCH need custom types registered with the meta-type system, which is
// done here for TextEditingValue and further down for FieldStep.
Q_DECLARE_METATYPE(TextEditingValue)

char *toString(const TextEditingValue &value)
{
    // Lets QCOMPARE print a failing TextEditingValue as its quoted text followed by base and
    // extent; QTest frees the returned string.
    return QTest::toString(
        QStringLiteral("\"%1\" [%2, %3]").arg(value.text).arg(value.selectionBase).arg(value.selectionExtent));
}

namespace {

TextEditingValue collapsed(const QString &text, int cursor)
{
    // Builds a value with no selection, with base and extent both at the cursor.
    return TextEditingValue{text, cursor, cursor};
}

// One thing the user does in the date field (puts the cursor somewhere, then presses a key or types a text
// key by key), and what the field shows after it.
struct FieldStep
{
    int moveTo = -1; // -1 leaves the cursor where it is
    QString typed;   // when empty, `key` is pressed
    Qt::Key key = Qt::Key_unknown;
    // Used together with key only for single presses; typed text is sent without modifiers.
    Qt::KeyboardModifiers modifiers;
    // The remaining three fields are what the line edit must show after the step: its text, its
    // cursor position and its selected text, which stays empty unless the step selects something.
    QString text;
    int cursor = 0;
    QString selected;
};

FieldStep pressed(Qt::Key key, const QString &text, int cursor, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &selected = QString())
{
    // Fills the fields in declaration order, leaving the cursor where it is and typing nothing, so
    // the step sends one key press.
    return FieldStep{-1, QString(), key, modifiers, text, cursor, selected};
}

FieldStep typed(const QString &keys, const QString &text, int cursor, int moveTo = -1)
{
    // The text is sent key by key with no modifiers, after the cursor is moved to moveTo when that
    // is 0 or more.
    return FieldStep{moveTo, keys, Qt::Key_unknown, Qt::NoModifier, text, cursor, QString()};
}

} // namespace

Q_DECLARE_METATYPE(FieldStep)

class TestDateEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void formatsOneEdit_data();
    void formatsOneEdit();
    void sameNewValueTwiceReturnsOldValue();

    void keysInTheField_data();
    void keysInTheField();
    void pasteFillsTheMask_data();
    void pasteFillsTheMask();

    void addTrailingZero_data();
    void addTrailingZero();
    void formatDateTimeUsesLocalCalendarFields();
    void futureDateAddsThirtyDaysToTheInstant_data();
    void futureDateAddsThirtyDaysToTheInstant();

private:
    // A text field with the date formatter, showing `text` with the cursor at `cursor`.
    static std::unique_ptr<MyOutlineTextField> dateField(const QString &text, int cursor);
};

void TestDateEntry::initTestCase()
{
    // A zone with daylight-saving changes, whatever the machine's own zone is.
    qputenv("TZ", "Europe/Paris");
    // tzset makes the C library reread TZ after it changes at run time; the two comparisons
    // confirm the zone is in effect, with an offset of one hour in January and two hours in July.
    tzset();
    QCOMPARE(QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600);
    QCOMPARE(QDateTime(QDate(2024, 7, 15), QTime(12, 0)).offsetFromUtc(), 7200);
}

void TestDateEntry::formatsOneEdit_data()
{
    QTest::addColumn<TextEditingValue>("oldValue");
    QTest::addColumn<TextEditingValue>("newValue");
    QTest::addColumn<TextEditingValue>("expected");

    QTest::newRow("first character typed fills the mask")
        << collapsed("", 0) << collapsed("1", 1) << collapsed("1-/--/----", 1);
    QTest::newRow("eight digits pasted into the empty field")
        << collapsed("", 0) << collapsed("12032024", 8) << collapsed("12/03/2024", 10);
    QTest::newRow("more than eight characters pasted keep the first eight")
        << collapsed("", 0) << collapsed("1203202499", 10) << collapsed("12/03/2024", 10);
    QTest::newRow("a long paste into the empty field leaves the cursor at the end")
        << collapsed("", 0) << collapsed("120320241234", 12) << collapsed("12/03/2024", 10);
    // Input with no digits leaves the empty field empty with the cursor at 0, whether it is one
    // separator or several.
    QTest::newRow("a separator typed into the empty field is refused")
        << collapsed("", 0) << collapsed("/", 1) << collapsed("", 0);
    QTest::newRow("a formatted date pasted into the empty field fills the mask")
        << collapsed("", 0) << collapsed("15/03/2024", 10) << collapsed("15/03/2024", 10);
    // Non-digits between the digits are skipped, so the dot and the space are replaced by the
    // mask's own slashes.
    QTest::newRow("a date with other separators passes them over")
        << collapsed("", 0) << collapsed("15.03 2024", 10) << collapsed("15/03/2024", 10);
    QTest::newRow("only separators pasted into the empty field are refused")
        << collapsed("", 0) << collapsed("//", 2) << collapsed("", 0);
    QTest::newRow("a formatted date pasted over the whole selected field")
        << TextEditingValue{"12/03/2024", 0, 10} << collapsed("15/04/2025", 10) << collapsed("15/04/2025", 10);
    // Base 10 and extent 0 is the whole field selected backwards; the eight digits still fill the
    // mask from offset 0.
    QTest::newRow("digits pasted over the selected field overtype from its start")
        << TextEditingValue{"12/03/2024", 10, 0} << collapsed("15042025", 8) << collapsed("15/04/2025", 10);
    QTest::newRow("a formatted date pasted into the blank mask")
        << collapsed("--/--/----", 0) << collapsed("15/03/2024--/--/----", 10) << collapsed("15/03/2024", 10);
    QTest::newRow("a partial date pasted in the middle overtypes from the cursor")
        << collapsed("15/--/----", 3) << collapsed("15/03/2024--/----", 10) << collapsed("15/03/2024", 10);
    QTest::newRow("backspace at the end")
        << collapsed("12/03/2024", 10) << collapsed("12/03/202", 9) << collapsed("12/03/202-", 9);
    // Removing the 2 at offset 6 leaves the cursor just after the separator at offset 5, so a
    // placeholder goes back at 6 and the cursor moves before the separator, to 5.
    QTest::newRow("backspace lands before the separator")
        << collapsed("12/03/2---", 7) << collapsed("12/03/---", 6) << collapsed("12/03/----", 5);
    // The proposed value lost the slash at offset 2; the formatter puts the text back and only
    // moves the cursor from 3 to 2.
    QTest::newRow("backspace just after a separator moves the cursor only")
        << collapsed("12/03/2024", 3) << collapsed("1203/2024", 2) << collapsed("12/03/2024", 2);
    QTest::newRow("typed digit jumps the cursor over the separator")
        << collapsed("1-/--/----", 1) << collapsed("12-/--/----", 2) << collapsed("12/--/----", 3);
    // With the cursor at 2, on the separator, the typed 0 goes into the next slot at 3 and the
    // cursor lands at 4.
    QTest::newRow("typed over a separator goes into the next slot")
        << collapsed("12/--/----", 2) << collapsed("120/--/----", 3) << collapsed("12/0-/----", 4);
    QTest::newRow("typed past the end is refused")
        << collapsed("12/03/2024", 10) << collapsed("12/03/20245", 11) << collapsed("12/03/2024", 10);
    QTest::newRow("a separator typed into a slot is refused")
        << collapsed("1-/--/----", 1) << collapsed("1/-/--/----", 2) << collapsed("1-/--/----", 1);
    // From offset 1, the pasted 345 fills offsets 1, 3 and 4, skipping the separator, and the
    // cursor ends at 6, after the next separator.
    QTest::newRow("a paste overtypes as many slots as it has characters")
        << collapsed("1-/--/----", 1) << collapsed("1345-/--/----", 4) << collapsed("13/45/----", 6);
    // Pasting 10201 at offset 5 fills the four year slots with 1020; the last character is dropped
    // because the cursor has reached the end at 10.
    QTest::newRow("a paste longer than the slots left stops at the end")
        << collapsed("0-/--/----", 5) << collapsed("0-/--10201/----", 10) << collapsed("0-/--/1020", 10);
    // With everything selected, an empty proposed text clears only slot 0 and keeps the rest of
    // the date.
    QTest::newRow("select all and delete clears the first character only")
        << TextEditingValue{"12/03/2024", 0, 10} << collapsed("", 0) << collapsed("-2/03/2024", 0);
    QTest::newRow("a selected character typed over is refused")
        << TextEditingValue{"12/03/2024", 0, 1} << collapsed("92/03/2024", 1) << TextEditingValue{"12/03/2024", 0, 1};
    QTest::newRow("a cursor move is kept as it is")
        << collapsed("12/03/2024", 10) << TextEditingValue{"12/03/2024", 4, 7} << TextEditingValue{"12/03/2024", 4, 7};
    // Without separators at offsets 2 and 5 the added character has no slot, so the old value
    // comes back.
    QTest::newRow("a field that lost its mask refuses an edit it cannot place")
        << collapsed("12", 2) << collapsed("123", 3) << collapsed("12", 2);
}

void TestDateEntry::formatsOneEdit()
{
    QFETCH(TextEditingValue, oldValue);
    QFETCH(TextEditingValue, newValue);
    QFETCH(TextEditingValue, expected);
    DateInputFormatter formatter;
    const TextEditingValue result = formatter.formatEditUpdate(oldValue, newValue);
    QCOMPARE(result.text, expected.text);
    QCOMPARE(result.selectionBase, expected.selectionBase);
    QCOMPARE(result.selectionExtent, expected.selectionExtent);
    // Every result must also clear the composing range, which is shown as -1.
    QCOMPARE(result.composingStart, -1);
}

void TestDateEntry::sameNewValueTwiceReturnsOldValue()
{
    DateInputFormatter formatter;
    const TextEditingValue oldValue = collapsed("1-/--/----", 1);
    const TextEditingValue typed = collapsed("12-/--/----", 2);
    QCOMPARE(formatter.formatEditUpdate(oldValue, typed), collapsed("12/--/----", 3));
    // The formatter remembers the last proposed value: the same one offered again right away
    // returns the old value untouched, so each test builds its own formatter.
    QCOMPARE(formatter.formatEditUpdate(oldValue, typed), oldValue);
    // Another value is formatted again.
    QCOMPARE(formatter.formatEditUpdate(oldValue, collapsed("13-/--/----", 2)), collapsed("13/--/----", 3));
}

std::unique_ptr<MyOutlineTextField> TestDateEntry::dateField(const QString &text, int cursor)
{
    MyOutlineTextFieldOptions options;
    options.inputFormatters = {DateInputFormatter()};
    // No change callback is passed, so only what the line edit shows is checked.
    auto field = std::make_unique<MyOutlineTextField>(text, QStringLiteral("Date debut"), nullptr,
                                                      MaterialIcons::calendarToday, options);
    field->show();
    // The focus is given first so key clicks reach the line edit, and the cursor is placed after
    // that.
    field->lineEdit()->setFocus();
    field->lineEdit()->setCursorPosition(cursor);
    return field;
}

// clang-format off
void TestDateEntry::keysInTheField_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<FieldStep>>("steps");

    const auto backspace = [](const char *text, int cursor) { return pressed(Qt::Key_Backspace, text, cursor); };
    // Backspace from the end clears one slot at a time, and the cursor skips each separator, going
    // from 7 to 5 and from 4 to 2.
    QTest::newRow("backspace walks back to the first slot") << "12/03/2024" << 10 << QList<FieldStep>{
        backspace("12/03/202-", 9), backspace("12/03/20--", 8), backspace("12/03/2---", 7),
        backspace("12/03/----", 5), backspace("12/0-/----", 4), backspace("12/--/----", 2),
        backspace("1-/--/----", 1), backspace("--/--/----", 0)};
    QTest::newRow("typing fills the mask and skips the separators") << "" << 0 << QList<FieldStep>{
        typed("1", "1-/--/----", 1), typed("2032024", "12/03/2024", 10)};
    QTest::newRow("backspace after a separator moves only the cursor, typing then overtypes the month")
        << "12/03/2024" << 3 << QList<FieldStep>{backspace("12/03/2024", 2), typed("1", "12/13/2024", 4)};
    // Ctrl+A selects the whole text while the cursor stays at 10; Delete then follows the same
    // rule as the select-all row of formatsOneEdit.
    QTest::newRow("select all and delete clears the first slot only") << "12/03/2024" << 10 << QList<FieldStep>{
        pressed(Qt::Key_A, "12/03/2024", 10, Qt::ControlModifier, "12/03/2024"),
        pressed(Qt::Key_Delete, "-2/03/2024", 0)};
    // Typing 5 at the end and a slash at offset 4 are both refused, yet typing 4 at offset 4 still
    // works and the cursor jumps the separator to 6.
    QTest::newRow("refused edits leave the field as it was, still editable") << "12/03/2024" << 10
        << QList<FieldStep>{typed("5", "12/03/2024", 10), typed("/", "12/03/2024", 4, 4),
                            typed("4", "12/04/2024", 6)};
}
// clang-format on

// The formatter behind real key presses in the date field: after each step, what the field shows.
void TestDateEntry::keysInTheField()
{
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(QList<FieldStep>, steps);
    // Holds the widget for the whole loop, because the line edit belongs to it.
    const auto holder = dateField(initial, cursor);
    QLineEdit *field = holder->lineEdit();
    for (const FieldStep &step : steps) {
        if (step.moveTo >= 0)
            field->setCursorPosition(step.moveTo);
        // An empty typed string means the step is a single key press with its modifiers.
        if (step.typed.isEmpty())
            QTest::keyClick(field, step.key, step.modifiers);
        else
            QTest::keyClicks(field, step.typed);
        QCOMPARE(field->text(), step.text);
        QCOMPARE(field->cursorPosition(), step.cursor);
        QCOMPARE(field->selectedText(), step.selected);
    }
}

void TestDateEntry::pasteFillsTheMask_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits into the empty field") << "" << 0 << "15032024"
                                                 << "15/03/2024";
    QTest::newRow("a formatted date into the empty field") << "" << 0 << "15/03/2024"
                                                           << "15/03/2024";
    QTest::newRow("a formatted date into the blank mask") << "--/--/----" << 0 << "15/03/2024"
                                                          << "15/03/2024";
    QTest::newRow("month and year after the day") << "15/--/----" << 3 << "03/2024"
                                                  << "15/03/2024";
}

void TestDateEntry::pasteFillsTheMask()
{
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QStringList changes;
    MyOutlineTextFieldOptions options;
    options.inputFormatters = {DateInputFormatter()};
    MyOutlineTextField holder(
        initial, QStringLiteral("Date debut"), [&](const QString &text) { changes << text; },
        MaterialIcons::calendarToday, options);
    holder.show();
    QLineEdit *field = holder.lineEdit();
    field->setFocus();
    field->setCursorPosition(cursor);
    // The clipboard is global, so each row sets its own text before Ctrl+V pastes it at the
    // cursor.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), expected);
    // In every row the paste fills the date up to its last slot, so the cursor ends at 10.
    QCOMPARE(field->cursorPosition(), 10);
    // The form hears of the whole date in one change.
    QCOMPARE(changes, QStringList{expected});
}

void TestDateEntry::addTrailingZero_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("9") << 9 << "09";
    QTest::newRow("10") << 10 << "10";
    QTest::newRow("2024") << 2024 << "2024";
}

void TestDateEntry::addTrailingZero()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    // Single digits get a leading 0, and numbers with two or more digits come back unchanged.
    QCOMPARE(Utils::addTrailingZero(n), expected);
}

void TestDateEntry::formatDateTimeUsesLocalCalendarFields()
{
    QCOMPARE(Utils::formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30))), QStringLiteral("05/03/2024"));
    // The year is not padded, so year 999 gives three digits while the day and month keep two.
    QCOMPARE(Utils::formatDateTime(QDateTime(QDate(999, 12, 31), QTime(0, 0))), QStringLiteral("31/12/999"));
    // 23:30 UTC on 31 December is already 1 January in Paris.
    const QDateTime utc(QDate(2023, 12, 31), QTime(23, 30), Qt::UTC);
    QCOMPARE(Utils::formatDateTime(utc.toLocalTime()), QStringLiteral("01/01/2024"));
    // Given the UTC value itself, the fields are read in UTC, which is one day earlier than after
    // the local conversion.
    QCOMPARE(Utils::formatDateTime(utc), QStringLiteral("31/12/2023"));
}

void TestDateEntry::futureDateAddsThirtyDaysToTheInstant_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("expected");
    // Thirty days from 31 January land on 1 March because February 2024 has 29 days: 29 February
    // is only 29 days later.
    QTest::newRow("leap February") << QDateTime(QDate(2024, 1, 31), QTime(12, 0))
                                   << QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    // Between these two dates the clocks move forward an hour, so the same instant thirty days on
    // reads 13:00 rather than 12:00; in the next row they move back and it reads 11:00.
    QTest::newRow("into summer time") << QDateTime(QDate(2024, 3, 15), QTime(12, 0))
                                      << QDateTime(QDate(2024, 4, 14), QTime(13, 0));
    QTest::newRow("into winter time") << QDateTime(QDate(2024, 10, 15), QTime(12, 0))
                                      << QDateTime(QDate(2024, 11, 14), QTime(11, 0));
}

void TestDateEntry::futureDateAddsThirtyDaysToTheInstant()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, expected);
    const QDateTime later = Utils::futureDate(date);
    QCOMPARE(later, expected);
    // The date and time are compared separately because QDateTime equality compares instants,
    // which can match while the local fields differ.
    QCOMPARE(later.date(), expected.date());
    QCOMPARE(later.time(), expected.time());
    // Exactly 30 × 86,400 seconds separate the two values, so the helper adds a fixed duration
    // rather than calendar days.
    QCOMPARE(date.secsTo(later), 2'592'000);
}

QTEST_MAIN(TestDateEntry)
#include "tst_date_entry.moc"
