#include "components/form/custom_dropdown_menu.h"
#include "components/form/my_outline_text_field.h"
#include "platform/material_icons.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// What left the process through the accessibility events, text by text, per object.
struct Sent
{
    QObject *object;
    QAccessible::Event type;
    QString text;
};
QList<Sent> sent;

void record(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
        sent.append({event->object(), event->type(), static_cast<QAccessibleTextInsertEvent *>(event)->textInserted()});
        break;
    case QAccessible::TextRemoved:
        sent.append({event->object(), event->type(), static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved()});
        break;
    case QAccessible::TextUpdated: {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        sent.append({event->object(), event->type(), update->textRemoved() + update->textInserted()});
        break;
    }
    case QAccessible::ValueChanged:
        sent.append(
            {event->object(), event->type(), static_cast<QAccessibleValueChangeEvent *>(event)->value().toString()});
        break;
    default:
        break;
    }
}

QString textSentFor(QObject *object)
{
    QString text;
    for (const Sent &one : std::as_const(sent))
        if (one.object == object)
            text += one.text;
    return text;
}

const QString secret = QStringLiteral("pw-Secret9");

} // namespace

// What assistive technology learns of the form controls: never a hidden input's characters, and the drop-down's
// label as its name whatever was chosen.
class TestControlAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void hiddenInputSendsBulletsOnly_data();
    void hiddenInputSendsBulletsOnly();
    void dropdownKeepsItsNameAndSaysItsValue();
};

void TestControlAccessibility::initTestCase()
{
    // As with a screen reader running; the recorder stands where the platform bridge would, installed before
    // the first password field: the guard passes events on to it.
    QAccessible::setActive(true);
    QAccessible::installUpdateHandler(&record);
}

// clang-format off
void TestControlAccessibility::hiddenInputSendsBulletsOnly_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("typed") << "type";
    QTest::newRow("pasted") << "paste";
    QTest::newRow("typed, then erased with Backspace") << "backspace";
    QTest::newRow("typed, then all selected and deleted") << "delete all";
    QTest::newRow("set by the program") << "set";
    QTest::newRow("dictated through the accessibility interface") << "dictate";
}
// clang-format on

void TestControlAccessibility::hiddenInputSendsBulletsOnly()
{
    QFETCH(QString, edit);
    // The same edit in a plain field and in a password field: the plain one shows that the edit's characters do
    // go out; the hidden one must send as many bullets and nothing else.
    for (const bool hidden : {false, true}) {
        MyOutlineTextField field(
            QString(), QStringLiteral("Mot de passe"), nullptr, MaterialIcons::lock,
            {.errorText = QStringLiteral("Erreur"), .inputFormatters = {}, .obscureText = hidden, .hintText = {}});
        field.show();
        QLineEdit *input = field.lineEdit();
        input->setFocus();
        sent.clear();
        if (edit == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(secret);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        } else if (edit == QLatin1String("set")) {
            input->setText(secret);
        } else if (edit == QLatin1String("dictate")) {
            QAccessible::queryAccessibleInterface(input)->editableTextInterface()->insertText(0, secret);
        } else {
            QTest::keyClicks(input, secret);
        }
        if (edit == QLatin1String("backspace")) {
            for (int i = 0; i < secret.size(); ++i)
                QTest::keyClick(input, Qt::Key_Backspace);
        } else if (edit == QLatin1String("delete all")) {
            QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(input, Qt::Key_Delete);
        }
        const QString out = textSentFor(input);
        QVERIFY2(!out.isEmpty(), qPrintable(edit));
        if (!hidden) {
            QVERIFY2(out.contains(u'S'), qPrintable(out));
            continue;
        }
        QCOMPARE(out, QString(out.size(), QChar(0x2022)));

        // Nor does anything the interface answers give a character away.
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(input);
        QVERIFY(interface->state().passwordEdit);
        QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("Mot de passe"));
        QCOMPARE(interface->text(QAccessible::Description), QStringLiteral("Erreur"));
        for (const QChar c : QStringLiteral("pwSecret9")) {
            QVERIFY(!interface->text(QAccessible::Value).contains(c));
            QVERIFY(!interface->textInterface()->text(0, interface->textInterface()->characterCount()).contains(c));
        }
    }
}

void TestControlAccessibility::dropdownKeepsItsNameAndSaysItsValue()
{
    QStringList changes;
    CustomDropdownMenu dropdown({"MSC", "CCN", "GGSN"}, [&](const QString &item) { changes << item; });
    dropdown.show();
    QComboBox *box = dropdown.comboBox();
    box->setFocus();
    // Asked anew each time: a choice made while it has the focus replaces the interface, for screen readers to
    // say it again.
    const auto heard = [box] { return QAccessible::queryAccessibleInterface(box); };
    QCOMPARE(heard()->role(), QAccessible::ComboBox);
    QCOMPARE(heard()->text(QAccessible::Name), QStringLiteral("Selectionner un noeud"));
    QCOMPARE(heard()->text(QAccessible::Value), QString());
    QVERIFY(heard()->state().expandable && !heard()->state().expanded);

    // Chosen with the keyboard: the name stays the label, the value and the shown text are the node.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(changes.last(), QStringLiteral("GGSN"));
    QCOMPARE(heard()->text(QAccessible::Name), QStringLiteral("Selectionner un noeud"));
    QCOMPARE(heard()->text(QAccessible::Value), QStringLiteral("GGSN"));
    QAccessibleTextInterface *shown = heard()->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), QStringLiteral("GGSN"));

    // Its action opens the list, which it says it has done.
    QVERIFY(heard()->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    heard()->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(heard()->state().expanded);
    box->hidePopup();
    QVERIFY(!heard()->state().expanded);
}

QTEST_MAIN(TestControlAccessibility)
#include "tst_control_accessibility.moc"
