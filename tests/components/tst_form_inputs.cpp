/*
 * Drives the shared form input widgets with QTest key events and checks what reaches their
 * callbacks and accessibility properties. MyOutlineTextField is built from initial text, a label,
 * a change callback, an icon and an optional options struct carrying formatters, error text or
 * obscuring. Each test types into the inner QLineEdit obtained through lineEdit(). The dropdown
 * and the standalone error line are checked the same way, and two tests save screenshots of the
 * drawn widgets.
 */
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_field_error_widget.h"
#include "components/form/my_outline_text_field.h"
#include "platform/material_icons.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

// The shared input views, driven with the keyboard as a user would.
class TestFormInputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedTextReachesTheCallback();
    void formattersRunInOrderAndCanRefuse();
    void initialTextIsUsedOnce();
    void errorTextShowsUnderTheField();
    void hiddenInputShowsBullets();
    void dropdownStartsEmptyAndKeepsTheChoice();
    void errorLineIsSmallAndRed();
};

void TestFormInputs::typedTextReachesTheCallback()
{
    // Collects every text the field reports, one entry per accepted edit, so both the order and
    // the count can be compared.
    QStringList changes;
    MyOutlineTextField field(
        QString(), QStringLiteral("Matricule"), [&changes](const QString &text) { changes.append(text); },
        MaterialIcons::person);
    field.show();
    QLineEdit *input = field.lineEdit();
    // The label given to the constructor doubles as the accessible name of the inner editor.
    QCOMPARE(input->accessibleName(), QStringLiteral("Matricule"));
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("ab1"));
    // Three keys give three callbacks, and each carries the whole text so far rather than the
    // typed character.
    QCOMPARE(changes, (QStringList{"a", "ab", "ab1"}));
    QTest::keyClick(input, Qt::Key_Backspace);
    // Backspace counts as an edit, so the fourth entry is the shortened text.
    QCOMPARE(changes.last(), QStringLiteral("ab"));
    field.lineEdit()->setCursorPosition(0);
    QTest::keyClick(input, Qt::Key_Left); // a pure cursor move is no change
    // Still four entries: moving the cursor without changing the text must not call back.
    QCOMPARE(changes.size(), 4);
}

void TestFormInputs::formattersRunInOrderAndCanRefuse()
{
    // First formatter: upper case, cursor kept. Second: refuses anything past four characters.
    const TextInputFormatter upper = [](const TextEditingValue &, const TextEditingValue &value) {
        TextEditingValue result = value;
        result.text = value.text.toUpper();
        return result;
    };
    QList<TextEditingValue> oldValuesSeen;
    const TextInputFormatter atMostFour = [&oldValuesSeen](const TextEditingValue &oldValue,
                                                           const TextEditingValue &value) {
        oldValuesSeen.append(oldValue);
        // Returning oldValue refuses the edit, so the field keeps its previous text and selection.
        return value.text.size() > 4 ? oldValue : value;
    };
    QStringList changes;
    MyOutlineTextField field(QString(), QStringLiteral("Code"),
                             [&changes](const QString &text) { changes.append(text); }, MaterialIcons::person,
                             {.inputFormatters = {upper, atMostFour}});
    field.show();
    QLineEdit *input = field.lineEdit();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("abcde"));
    // The fifth key 'e' would make five characters, so atMostFour hands back the old value and the
    // text stays at four.
    QCOMPARE(input->text(), QStringLiteral("ABCD"));
    // The refused key adds no entry, because the text did not change.
    QCOMPARE(changes, (QStringList{"A", "AB", "ABC", "ABCD"}));
    QCOMPARE(input->cursorPosition(), 4);
    // The last old value is the state just before 'e': text ABCD with base and extent both at 4, a
    // collapsed cursor at the end.
    QCOMPARE(oldValuesSeen.last(), (TextEditingValue{"ABCD", 4, 4, -1, -1}));

    // A selection reaches the formatters with its base and extent.
    input->setCursorPosition(1);
    // From position 1, two Shift+Right presses select BC, which gives base 1 and extent 3.
    QTest::keyClick(input, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(input, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(input, QStringLiteral("x"));
    QCOMPARE(oldValuesSeen.last(), (TextEditingValue{"ABCD", 1, 3, -1, -1}));
    // The x replaces the selection and is upper-cased to X; three characters are within the limit,
    // so ABCD becomes AXD.
    QCOMPARE(input->text(), QStringLiteral("AXD"));
}

void TestFormInputs::initialTextIsUsedOnce()
{
    int calls = 0;
    MyOutlineTextField field(
        QStringLiteral("12/03/2024"), QStringLiteral("Date"), [&calls](const QString &) { ++calls; },
        MaterialIcons::calendarToday);
    // The initial text is shown at once, without counting as a user change.
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("12/03/2024"));
    QCOMPARE(calls, 0);
    field.setErrorText(QStringLiteral("x")); // redrawing with other data leaves the text alone
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("12/03/2024"));
}

void TestFormInputs::errorTextShowsUnderTheField()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *field =
        new MyOutlineTextField(QString(), QStringLiteral("Mot de passe"), {}, MaterialIcons::lock,
                               {.errorText = QStringLiteral("Votre mot de passe doit contenir au moins 6 caracteres")});
    layout->addWidget(field);
    page.resize(320, 140);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The error label is found by its object name, so the field must keep that name on it.
    auto *error = field->findChild<QLabel *>("errorText");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Votre mot de passe doit contenir au moins 6 caracteres"));
    // The label's top is at or below the editor's bottom edge, with both measured in the field's
    // coordinates.
    QVERIFY(error->geometry().top() >= field->lineEdit()->mapTo(field, QPoint(0, field->lineEdit()->height())).y());
    // The message is also exposed to assistive tools as the editor's accessible description.
    QCOMPARE(field->lineEdit()->accessibleDescription(), error->text());
    saveScreenshot(&page, "text_field_with_error");

    // A long message wraps onto two lines at most.
    field->setErrorText(QString(QStringLiteral("trop long ")).repeated(30));
    // A maximum height below three line spacings means the label cannot grow past two lines,
    // however long the text.
    QVERIFY(error->maximumHeight() < 3 * error->fontMetrics().lineSpacing());
    // std::nullopt removes the message, which hides the label and clears the description.
    field->setErrorText(std::nullopt);
    QVERIFY(!error->isVisible());
    QVERIFY(field->lineEdit()->accessibleDescription().isEmpty());
}

void TestFormInputs::hiddenInputShowsBullets()
{
    MyOutlineTextField field(QString(), QStringLiteral("Mot de passe"), {}, MaterialIcons::lock, {.obscureText = true});
    field.show();
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(field.lineEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field.lineEdit()),
             0x2022);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("secret"));
    // Six typed letters show as six echo characters, not as the letters themselves.
    QCOMPARE(field.lineEdit()->displayText(), QString(6, QChar(0x2022)));
}

void TestFormInputs::dropdownStartsEmptyAndKeepsTheChoice()
{
    QStringList chosen;
    CustomDropdownMenu menu({"MSC", "CCN", "GGSN", "AIR"}, [&chosen](const QString &item) { chosen.append(item); });
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QComboBox *combo = menu.comboBox();
    QCOMPARE(combo->accessibleName(), QStringLiteral("Selectionner un noeud"));
    // Index -1 means no item is preselected, so the user must make a choice.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->count(), 4);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    // From -1 the first Down selects MSC and the second selects CCN; each change reaches the
    // callback, so the last entry is CCN.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("CCN"));
    QCOMPARE(chosen.last(), QStringLiteral("CCN"));
    saveScreenshot(&menu, "dropdown_with_choice");
}

void TestFormInputs::errorLineIsSmallAndRed()
{
    FormFieldErrorWidget error(QStringLiteral("Veuillez selection un noeud"));
    QCOMPARE(error.text(), QStringLiteral("Veuillez selection un noeud"));
    QCOMPARE(error.font().pixelSize(), 12);
    // Polishing applies the widget's styling before its palette is read; without it the colour
    // check could see the default palette.
    error.ensurePolished();
    QCOMPARE(error.palette().color(QPalette::WindowText), QColor(0xFFD32F2F));
    QCOMPARE(error.contentsMargins().top(), 10);
}

QTEST_MAIN(TestFormInputs)
#include "tst_form_inputs.moc"
