#include "components/form/custom_dropdown_menu.h"
#include "components/table/my_table.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>

// What assistive technology learns of the form controls: the drop-down's label as its name whatever was chosen.
// (A password field's text events are only sent with a screen reader on the bus: the out-of-process test
// tests/a11y/controls_speech.py reads them there.)
class TestControlAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dropdownKeepsItsNameAndSaysItsValue();
    void openListIsTheDropdownsChild_data();
    void openListIsTheDropdownsChild();
    void tableListsItsTitlesControlAndCells();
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

void TestControlAccessibility::openListIsTheDropdownsChild_data()
{
    QTest::addColumn<int>("chosenBefore");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<QString>("chosenByEnter");
    QTest::newRow("nothing chosen: the first entry") << -1 << 0 << "MSC";
    QTest::newRow("an entry chosen: that entry") << 2 << 2 << "GGSN";
}

// The list that opens has the keyboard: tools that walk the tree find it from the drop-down, as with Qt's own combo
// box, and it opens on an entry that Enter takes (and a screen reader says).
void TestControlAccessibility::openListIsTheDropdownsChild()
{
    QFETCH(int, chosenBefore);
    QFETCH(int, highlighted);
    QFETCH(QString, chosenByEnter);
    QStringList changes;
    CustomDropdownMenu dropdown({"MSC", "CCN", "GGSN"}, [&](const QString &item) { changes << item; });
    dropdown.show();
    QComboBox *box = dropdown.comboBox();
    box->setCurrentIndex(chosenBefore);
    box->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&dropdown));

    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    QAccessibleInterface *owner = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(owner->childCount(), 1);
    QAccessibleInterface *list = owner->child(0);
    QVERIFY(list);
    QCOMPARE(list->object(), box->view());
    QCOMPARE(owner->indexOfChild(list), 0);
    QCOMPARE(list->parent(), owner);
    QCOMPARE(box->view()->currentIndex().row(), highlighted);
    QAccessibleInterface *entry = list->tableInterface()->cellAt(highlighted, 0);
    QVERIFY(entry);
    QCOMPARE(entry->text(QAccessible::Name), chosenByEnter);
    QVERIFY(entry->state().focused);

    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(changes, QStringList{chosenByEnter});
}

// Every part of a table that takes the keyboard is found from the table: the cells, and the titles' own control where
// the keyboard sorts, focused while it has the focus.
void TestControlAccessibility::tableListsItsTitlesControlAndCells()
{
    const auto row = [](const QString &first, const QString &second) {
        MyTableRow texts;
        texts.children = {MyTableCell{first}, MyTableCell{second}};
        return texts;
    };
    MyTable table;
    table.setHeaderRow(row("Origine", "Montant"));
    table.setRows({row("Orion", "10"), row("Kappa", "20")});
    table.setSortValues([](int row, int column) { return SortValue(QString::number(row * 10 + column)); });
    table.show();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    table.horizontalHeader()->setFocus();
    QTRY_VERIFY(table.horizontalHeader()->hasFocus());

    QAccessibleInterface *owner = QAccessible::queryAccessibleInterface(&table);
    QCOMPARE(owner->role(), QAccessible::Table);
    QCOMPARE(owner->childCount(), (2 + 1) * (2 + 1) + 1); // titles' row and rows, each led by a title; the control
    QAccessibleInterface *titles = owner->child(owner->childCount() - 1);
    QCOMPARE(titles->object(), table.horizontalHeader());
    QCOMPARE(titles->parent(), owner);
    QCOMPARE(owner->indexOfChild(titles), owner->childCount() - 1);
    QVERIFY(titles->state().focused);

    QAccessibleTableInterface *grid = owner->tableInterface();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->columnCount(), 2);
    QAccessibleInterface *cell = grid->cellAt(1, 1);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("20"));
    QCOMPARE(cell->parent(), owner);
    QCOMPARE(owner->child(owner->indexOfChild(cell)), cell);
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("Montant"));
    for (int i = 0; i < owner->childCount(); ++i)
        QVERIFY2(owner->child(i) && owner->child(i)->parent() == owner, qPrintable(QString::number(i)));

    // Into the rows: the current cell is the focused one.
    table.setFocus();
    QTRY_VERIFY(table.hasFocus());
    QVERIFY(grid->cellAt(0, 0)->state().focused);
    QVERIFY(!titles->state().focused);
}

QTEST_MAIN(TestControlAccessibility)
#include "tst_control_accessibility.moc"
