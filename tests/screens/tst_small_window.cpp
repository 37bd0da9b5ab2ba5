/*
 * Opens each screen at 1024×640 against canned invoice replies, waits until no progress indicator
 * is visible, and then inspects the widget tree. Every visible control is collected: a focusable
 * widget, or a label with text or a pixmap. A control fails if it pokes past the window while not
 * inside any scroll area. It also fails if its visible part overlaps another control's visible
 * part, with ancestors clipping each part and nested pairs skipped. All faults are joined into the
 * failure message.
 */
#include "components/feedback/message_bar.h"
#include "invoice_screens.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "shell/main_page.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTest>

namespace {

// What the user reads or works: controls that take focus, and texts.
bool isControl(const QWidget *widget)
{
    // Empty labels are ignored, since nothing in them can be read.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return widget->focusPolicy() != Qt::NoFocus;
}

bool insideScrollArea(const QWidget *widget, const QWidget *root)
{
    // Walks the parents up to `root`, not including it; `root` itself never counts as a scroll
    // area.
    for (const QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    return false;
}

// The part of `widget` that its ancestors up to `root` let show, in `root`'s coordinates.
QRect shownPart(const QWidget *widget, const QWidget *root)
{
    // With a 200×30 control at (900, 10) in a 1024×640 window, the part becomes (900, 10, 124,
    // 30), because each ancestor's rectangle and then the window cut it.
    QRect part(widget->mapTo(root, QPoint()), widget->size());
    for (const QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget())
        part &= QRect(up->mapTo(root, QPoint()), up->size());
    return part & root->rect();
}

QString describe(const QWidget *widget)
{
    const QString text =
        qobject_cast<const QLabel *>(widget) ? qobject_cast<const QLabel *>(widget)->text() : widget->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// Controls drawn over one another, or cut off by the window's edge outside any scrolling area.
QStringList layoutFaults(const QWidget *root)
{
    QList<const QWidget *> controls;
    for (const QWidget *widget : root->findChildren<QWidget *>())
        if (widget->isVisible() && isControl(widget))
            controls.append(widget);
    QStringList faults;
    for (const QWidget *control : std::as_const(controls)) {
        const QRect whole(control->mapTo(root, QPoint()), control->size());
        // Controls inside a scroll area may lie beyond the window, because scrolling brings them
        // into view.
        if (!insideScrollArea(control, root) && !root->rect().contains(whole))
            faults.append(describe(control) + QStringLiteral(" cut off"));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls.at(i);
            const QWidget *b = controls.at(j);
            // A nested control always lies within its parent, so such pairs are not overlaps.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Only the clipped parts are compared, so content scrolled out of sight cannot overlap
            // what is shown.
            if (shownPart(a, root).intersects(shownPart(b, root)))
                faults.append(describe(a) + QStringLiteral(" over ") + describe(b));
        }
    }
    return faults;
}

bool stillLoading(const QWidget *root)
{
    for (const QWidget *spinner : root->findChildren<QWidget *>(QStringLiteral("progressIndicator")))
        if (spinner->isVisible())
            return true;
    return false;
}

} // namespace

// Every screen at the window's smallest size, 1024×640: nothing drawn over anything else, nothing cut off.
class TestSmallWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // `cleanup` dismisses any message bar so it does not carry into the next row's window.
    void initTestCase() { InvoiceScreens::setUpOnce(); }
    void cleanup()
    {
        if (MessageBar::current())
            MessageBar::current()->dismiss();
    }
    void screenKeepsItsControlsApart_data();
    void screenKeepsItsControlsApart();
};

void TestSmallWindow::screenKeepsItsControlsApart_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QVariant>("argument");
    QTest::newRow("home") << "home" << QVariant();
    QTest::newRow("traffic registration") << "register_register" << QVariant();
    QTest::newRow("invoice list") << "facturations" << QVariant();
    QTest::newRow("invoice detail") << "facturation" << QVariant(QStringLiteral("f1"));
    QTest::newRow("billing addresses") << "facturation_adress" << QVariant(false);
    QTest::newRow("settings") << "settings" << QVariant();
}

void TestSmallWindow::screenKeepsItsControlsApart()
{
    QFETCH(QString, route);
    QFETCH(QVariant, argument);
    InvoiceJson invoice;
    invoice.adresse = "Immeuble Le Plateau, 4e étage";
    InvoiceJson other = invoice;
    other.id = "f2";
    other.origine = "MTN";
    InvoiceScreens screens;
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({invoice, other}));
    screens.server().reply("GET", "/api/v1/facture/f1", 200, invoice.json());
    // The detail screen asks for "f1", and the list shows both invoices; these replies are
    // registered before any screen loads.
    screens.server().reply("GET", "/api/v1/invoice/check", 200, "{}");
    screens.open(QStringLiteral("home"));
    // The window is resized after "home" opens. Other routes are then pushed with their row's
    // argument, and `home` itself is already on top.
    screens.outer()->resize(1024, 640);
    if (route != QLatin1String("home"))
        NavigationService::navigate(route, argument);
    QTRY_COMPARE(screens.inner()->routeNames().last(), route);
    QWidget *window = screens.outer();
    QTRY_VERIFY(!stillLoading(window));
    // Confirms the window really reached 1024×640, since a larger minimum size would leave it
    // bigger and hide cut-off controls.
    QCOMPARE(window->size(), QSize(1024, 640));
    const QStringList faults = layoutFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestSmallWindow)
#include "tst_small_window.moc"
