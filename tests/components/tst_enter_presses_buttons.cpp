/*
 * Checks that an application-wide Enter handler, installed twice on the application object, makes
 * Return and keypad Enter click the focused button once, whether the button sits on a plain window
 * or in a dialog. Each data row builds a window holding a focused widget and a second push button,
 * sends one key click to the focused widget, then counts clicked signals on both and, in dialogs,
 * reads the dialog's result. A separate test checks that a line edit still gets its own
 * returnPressed and that an auto-repeated Enter adds no second click. Every row relies on the
 * install done once in initTestCase.
 */
#include "components/enter_presses_buttons.h"
#include "components/icon_button.h"
#include "platform/material_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Enter presses the focused button as Space does, once, wherever the button is; what takes Enter for itself
// keeps it.
class TestEnterPressesButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void enterOnTheFocusedButton_data();
    void enterOnTheFocusedButton();
    void lineEditKeepsItsEnter();
};

void TestEnterPressesButtons::initTestCase()
{
    // Installed once for the whole run rather than per row; each row then expects exactly one
    // click, which also shows that the second install has no effect.
    EnterPressesButtons::install(qApp);
    EnterPressesButtons::install(qApp); // a second install adds no second press
}

// clang-format off
void TestEnterPressesButtons::enterOnTheFocusedButton_data()
{
    QTest::addColumn<QString>("where");       // "page" (a plain window) or "dialog"
    QTest::addColumn<QString>("kind");        // push, tool, checkbox, default
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Expected numbers of clicked signals from the focused widget and from the other button after
    // the single key click.
    QTest::addColumn<int>("focusedClicks");
    QTest::addColumn<int>("otherClicks");     // the dialog's default button, or a second button on the page
    // Read only for dialog rows: whether result() is Accepted after the click.
    QTest::addColumn<bool>("dialogAccepted");

    QTest::newRow("push button on a page, Return") << "page" << "push" << int(Qt::Key_Return) << 0 << 1 << 0 << false;
    // Keypad Enter carries KeypadModifier, as a key from the keypad does, and must still press the
    // button once.
    QTest::newRow("push button on a page, keypad Enter")
        << "page" << "push" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << false;
    QTest::newRow("icon button on a page") << "page" << "tool" << int(Qt::Key_Return) << 0 << 1 << 0 << false;
    // With Shift held, neither button may be clicked.
    QTest::newRow("Shift+Return does nothing")
        << "page" << "push" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << 0 << false;
    // The check box gets no click; the Enter goes on to the dialog, whose default button (the
    // other one in this row) is clicked and accepts it.
    QTest::newRow("a check box is left to its dialog") << "dialog" << "checkbox" << int(Qt::Key_Return) << 0 << 0 << 1 << true;
    // The focused push button is not the dialog's default here, yet only it is clicked, so the
    // dialog stays unaccepted.
    QTest::newRow("a dialog's button is pressed by Qt, once")
        << "dialog" << "push" << int(Qt::Key_Return) << 0 << 1 << 0 << false;
    // The focused button is also the dialog's default, so two paths could press it; exactly one
    // click is expected, and it accepts the dialog.
    QTest::newRow("a dialog's default button, focused, once")
        << "dialog" << "default" << int(Qt::Key_Return) << 0 << 1 << 0 << true;
    // A tool button is not a QPushButton and so never becomes the default; Enter must still press
    // it and leave the other button alone.
    QTest::newRow("an icon button in a dialog, not the default one")
        << "dialog" << "tool" << int(Qt::Key_Return) << 0 << 1 << 0 << false;
}
// clang-format on

void TestEnterPressesButtons::enterOnTheFocusedButton()
{
    QFETCH(QString, where);
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, focusedClicks);
    QFETCH(int, otherClicks);
    QFETCH(bool, dialogAccepted);

    // A QDialog for dialog rows and a bare QWidget otherwise; the unique_ptr deletes the window
    // and its children when the row ends.
    std::unique_ptr<QWidget> window =
        where == QLatin1String("dialog") ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(window.get());
    QAbstractButton *focused = nullptr;
    if (kind == QLatin1String("tool"))
        focused =
            makeIconButton({.glyph = MaterialIcons::refresh, .color = Qt::black, .text = "Actualiser"}, window.get());
    else if (kind == QLatin1String("checkbox"))
        focused = new QCheckBox(QStringLiteral("Tout"), window.get());
    else
        focused = new QPushButton(QStringLiteral("Valider"), window.get());
    auto *other = new QPushButton(QStringLiteral("Autre"), window.get());
    layout->addWidget(focused);
    layout->addWidget(other);
    // In dialogs the default is the focused push button only in the default row, otherwise the
    // other button; clicking the other button accepts the dialog, so otherClicks and
    // dialogAccepted move together.
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        auto *push = qobject_cast<QPushButton *>(focused);
        (kind == QLatin1String("default") && push ? push : other)->setDefault(true);
        connect(other, &QPushButton::clicked, dialog, &QDialog::accept);
        if (kind == QLatin1String("default"))
            connect(focused, &QAbstractButton::clicked, dialog, &QDialog::accept);
    }
    // Spies are attached before the window is shown so no click is missed.
    QSignalSpy focusedSpy(focused, &QAbstractButton::clicked);
    QSignalSpy otherSpy(other, &QAbstractButton::clicked);
    window->show();
    window->activateWindow();
    // Key events go to the focus widget of the active window, so activation is awaited before
    // focus is set.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Focus arrives asynchronously, so it is polled with QTRY_VERIFY before the key is sent.
    focused->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focused->hasFocus());

    // The key and modifiers were stored as ints in the data table and are cast back here.
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(focusedSpy.size(), focusedClicks);
    QCOMPARE(otherSpy.size(), otherClicks);
    if (auto *dialog = qobject_cast<QDialog *>(window.get()))
        QCOMPARE(dialog->result() == QDialog::Accepted, dialogAccepted);
}

void TestEnterPressesButtons::lineEditKeepsItsEnter()
{
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    auto *field = new QLineEdit(&page);
    auto *button = new QPushButton(QStringLiteral("rechercher"), &page);
    layout->addWidget(field);
    layout->addWidget(button);
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    QSignalSpy clicked(button, &QPushButton::clicked);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Return in the line edit fires returnPressed once and clicks no button, not even the only
    // push button on the page.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(returned.size(), 1);
    QCOMPARE(clicked.size(), 0);
    // Held down, Enter presses once, as Space does: the repeats press nothing more.
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // keyPress sends only the press, so the key counts as held down; the event built next sets
    // autorepeat to true, as a key repeat from the system does.
    QTest::keyPress(button, Qt::Key_Return);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(button, &repeat);
    // One click for the first press and none for the repeat.
    QCOMPARE(clicked.size(), 1);
}

QTEST_MAIN(TestEnterPressesButtons)
#include "tst_enter_presses_buttons.moc"
