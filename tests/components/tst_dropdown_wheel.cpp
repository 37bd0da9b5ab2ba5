#include "components/form/custom_dropdown_menu.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Whether the drop-down took the wheel event for itself. A wheel event from the window system that it
// ignores goes on to its parents, the page's scroll area among them.
bool takesWheel(QWidget *target, int delta)
{
    const QPointF position(target->rect().center());
    QWheelEvent event(position, target->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

// The wheel turned to scroll a form passes over a closed drop-down without choosing anything.
class TestDropdownWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wheelLeavesTheChoiceToThePage_data();
    void wheelLeavesTheChoiceToThePage();
};

// clang-format off
void TestDropdownWheel::wheelLeavesTheChoiceToThePage_data()
{
    QTest::addColumn<QString>("chosen"); // chosen with the keyboard first; empty: nothing chosen
    QTest::addColumn<int>("delta");
    QTest::newRow("nothing chosen, wheel down") << "" << -120;
    QTest::newRow("nothing chosen, wheel up") << "" << 120;
    QTest::newRow("CCN chosen, wheel down") << "CCN" << -120;
    QTest::newRow("CCN chosen, wheel up") << "CCN" << 120;
}
// clang-format on

void TestDropdownWheel::wheelLeavesTheChoiceToThePage()
{
    QFETCH(QString, chosen);
    QFETCH(int, delta);
    QStringList changes;
    QScrollArea page;
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->addSpacing(600);
    auto *dropdown =
        new CustomDropdownMenu({"MSC", "CCN", "GGSN", "AIR"}, [&](const QString &item) { changes << item; });
    column->addWidget(dropdown);
    column->addSpacing(600);
    page.setWidget(form);
    page.setWidgetResizable(true);
    page.resize(400, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.ensureWidgetVisible(dropdown);
    QComboBox *combo = dropdown->comboBox();
    if (!chosen.isEmpty()) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(changes.last(), chosen);
    }
    const QStringList before = changes;
    const int index = combo->currentIndex();

    QVERIFY(!takesWheel(combo, delta));
    QVERIFY(!takesWheel(combo, delta));

    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(changes, before);
}

QTEST_MAIN(TestDropdownWheel)
#include "tst_dropdown_wheel.moc"
