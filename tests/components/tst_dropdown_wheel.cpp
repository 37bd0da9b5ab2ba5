#include "components/form/custom_dropdown_menu.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void turnWheel(QWidget *target, int delta)
{
    const QPointF position(target->rect().center());
    QWheelEvent event(position, target->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The wheel turned to scroll a form passes over a closed drop-down without choosing anything.
class TestDropdownWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wheelScrollsThePageNotTheChoice_data();
    void wheelScrollsThePageNotTheChoice();
};

// clang-format off
void TestDropdownWheel::wheelScrollsThePageNotTheChoice_data()
{
    QTest::addColumn<QString>("chosen"); // chosen with the keyboard first; empty: nothing chosen
    QTest::addColumn<int>("delta");
    QTest::newRow("nothing chosen, wheel down") << "" << -120;
    QTest::newRow("nothing chosen, wheel up") << "" << 120;
    QTest::newRow("CCN chosen, wheel down") << "CCN" << -120;
    QTest::newRow("CCN chosen, wheel up") << "CCN" << 120;
}
// clang-format on

void TestDropdownWheel::wheelScrollsThePageNotTheChoice()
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
    QComboBox *combo = dropdown->comboBox();
    if (!chosen.isEmpty()) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(changes.last(), chosen);
    }
    const QStringList before = changes;
    const int index = combo->currentIndex();
    page.ensureWidgetVisible(dropdown, 0, 100);
    QScrollBar *scrollBar = page.verticalScrollBar();
    const int scrolled = scrollBar->value();

    turnWheel(combo, delta);
    turnWheel(combo, delta);

    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(changes, before);
    QVERIFY2(delta < 0 ? scrollBar->value() > scrolled : scrollBar->value() < scrolled, "the page did not scroll");
}

QTEST_MAIN(TestDropdownWheel)
#include "tst_dropdown_wheel.moc"
