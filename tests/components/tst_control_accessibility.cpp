#include "components/form/custom_dropdown_menu.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QTest>

// What assistive technology learns of the form controls: the drop-down's label as its name whatever was chosen.
// (A password field's text events are only sent with a screen reader on the bus: the out-of-process test
// tests/a11y/controls_speech.py reads them there.)
class TestControlAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dropdownKeepsItsNameAndSaysItsValue();
};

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
