#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/off_thread.h"
#include "screens/invoice_json.h"
#include "shell/main_page.h"
#include "shell/side_bar.h"
#include "shell/side_bar_item_widget.h"
#include "support/find_widget.h"
#include "support/screen_test.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <thread>

namespace {

enum SideBarEntry { tallyvane = 0, facturation = 1, parametres = 2 };

const InvoiceJson invoices[] = {
    {.id = "f1", .numero = "1", .origine = "ORANGE"},
    {.id = "f2", .numero = "2", .origine = "MTN"},
    {.id = "f3", .numero = "3", .origine = "MOOV"},
};

} // namespace

// The main page's inner stack through a day of side-bar clicks: how deep it gets, and what becomes of the
// work of the pages it covers.
class TestInnerStack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keepsTheFirstPageAndTheNineLatest();
    void newListStopsTheCoveredPagesLoad_data();
    void newListStopsTheCoveredPagesLoad();

private:
    // Clicks the entry and waits for the side bar to select it (a click on the selected entry does nothing).
    void click(SideBarEntry entry);
    QWidget *page() const { return _screen->page(); }
    template<class T>
    T *shown(const QString &name) const
    {
        return findByAccessibleName<T>(page(), name);
    }
    int rowsShown() const;

    std::unique_ptr<ScreenTest> _screen;
};

void TestInnerStack::init()
{
    _screen = std::make_unique<ScreenTest>();
}

void TestInnerStack::cleanup()
{
    _screen.reset();
}

void TestInnerStack::click(SideBarEntry entry)
{
    SideBar *sideBar = _screen->mainPage()->sideBar();
    QTest::mouseClick(sideBar->items().at(entry), Qt::LeftButton);
    QTRY_COMPARE(sideBar->selection().itemIndex, std::optional<int>(entry));
}

int TestInnerStack::rowsShown() const
{
    const auto *table = page()->findChild<QWidget *>(QStringLiteral("invoiceTable"));
    if (!table || !table->isVisible())
        return -1;
    return page()->findChild<QAbstractItemView *>(QStringLiteral("invoiceTable"))->model()->rowCount();
}

void TestInnerStack::keepsTheFirstPageAndTheNineLatest()
{
    _screen->open("home");
    Navigator *inner = _screen->inner();
    QList<QPointer<QWidget>> pages{inner->currentPage()};
    for (int clicks = 1; clicks <= 10; ++clicks) {
        click(clicks % 2 ? parametres : tallyvane);
        pages.append(inner->currentPage());
    }
    // Eleven pages opened: the first and the nine latest are kept, the oldest above the first is gone.
    const QStringList nineLatest{"home", "settings", "home", "settings", "home", "settings", "home", "settings",
                                 "home"};
    QCOMPARE(inner->routeNames(), QStringList{"home"} + nineLatest);
    QTRY_VERIFY(!pages.at(1));
    QCOMPARE(_screen->mainPage()->sideBar()->selection().itemIndex, std::optional<int>(tallyvane));

    // "Retour" walks back through the nine latest and ends on the first.
    for (int back = 9; back >= 1; --back) {
        QCOMPARE(page(), pages.at(back + 1).data());
        auto *retour = shown<QToolButton>("Retour");
        QVERIFY2(retour, qPrintable(QString::number(back)));
        QTest::mouseClick(retour, Qt::LeftButton);
    }
    QCOMPARE(inner->depth(), 1);
    QCOMPARE(page(), pages.first().data());
    QVERIFY(!shown<QToolButton>("Retour"));
}

void TestInnerStack::newListStopsTheCoveredPagesLoad_data()
{
    QTest::addColumn<bool>("listFirst"); // whether the covered page showed a list before its load was held
    QTest::newRow("its first load: the retry view") << false;
    QTest::newRow("a search after a list: the list as it was") << true;
}

// A page the side bar covers while its list is loading from a backend that holds the reply open: a list
// opened on top loads at once, the covered load stops, and the page, uncovered, shows something that ends.
void TestInnerStack::newListStopsTheCoveredPagesLoad()
{
    QFETCH(bool, listFirst);
    const int held = listFirst ? 2 : 1; // which request to the list the backend holds open
    auto requests = std::make_shared<std::atomic_int>(0);
    auto heldClosed = std::make_shared<std::atomic_bool>(false);
    _screen->server().on("GET", "/api/v1/factures", [=](const httplib::Request &, httplib::Response &response) {
        const int request = ++*requests;
        if (request != held) {
            // The n-th request gets the n first invoices: which load a page shows can be told apart.
            std::string list = "[";
            for (int i = 0; i < std::min(request, 3); ++i)
                list += (i ? "," : "") + invoices[i].json();
            response.set_content(list + "]", "application/json");
            return;
        }
        // The headers and the first invoice of a longer list, then blanks (which JSON allows between its
        // values) for as long as the client listens. Sent as it is: the test server would gzip a bare
        // "application/json" and hold the pieces back in its compressor, where a closed connection goes unseen.
        response.set_chunked_content_provider("application/json; charset=utf-8", [=](size_t offset, httplib::DataSink &sink) {
            const std::string piece = offset == 0 ? "[" + invoices[0].json() + "," : " ";
            if (offset != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!sink.write(piece.data(), piece.size())) {
                *heldClosed = true;
                return false;
            }
            return true;
        });
    });

    _screen->open("home");
    click(facturation);
    QPointer<QWidget> covered = page();
    if (listFirst) {
        QTRY_COMPARE(rowsShown(), 1);
        QTest::keyClicks(shown<QLineEdit>("Type de facture"), "sms");
        QTest::mouseClick(shown<QPushButton>("rechercher"), Qt::LeftButton);
    }
    QTRY_COMPARE(requests->load(), held);
    QCOMPARE(rowsShown(), -1); // loading

    click(parametres);
    click(facturation);
    // The new list does not wait for the held one: it comes, and the held reply's connection is closed.
    QTRY_COMPARE(rowsShown(), held + 1);
    QTRY_VERIFY(heldClosed->load());
    QTRY_COMPARE(OffThread::waitingPool().activeThreadCount(), 0);
    // Whatever the covered page shows now, it takes no focus from the page on top.
    QVERIFY(!covered->isAncestorOf(QApplication::focusWidget()));

    _screen->inner()->maybePop();
    _screen->inner()->maybePop();
    QCOMPARE(page(), covered.data());
    if (listFirst) {
        QTRY_COMPARE(rowsShown(), 1);
        QCOMPARE(shown<QLineEdit>("Type de facture")->text(), QStringLiteral("sms"));
    } else {
        QTRY_VERIFY(shown<QPushButton>("Réesayez"));
        QTest::mouseClick(shown<QPushButton>("Réesayez"), Qt::LeftButton);
        QTRY_COMPARE(rowsShown(), 3);
    }
    QCOMPARE(requests->load(), 3);
}

QTEST_MAIN(TestInnerStack)
#include "tst_inner_stack.moc"
