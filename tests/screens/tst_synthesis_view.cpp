/*
 * Tests the invoice synthesis: monthly totals for each currency, drawn as stacked call and SMS
 * bars, and a table of each partner's change between the latest month and the one before. Small
 * builders make invoice lists whose sums, unreadable periods and partner spellings are worked out
 * by hand below. summed() shows a SynthesisView, gives it the rows and waits for its updated
 * signal before any check reads the charts, the partner table or the labels. Other cases build a
 * SynthesisChartView directly to test its month axis, or drive the keyboard and accessibility
 * text, switch the theme, or open the invoice page through ScreenTest to save the chart as a PNG.
 */
#include "components/theme.h"
#include "invoice_json.h"
#include "platform/remembered_folders.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/user_settings.h"
#include "screens/synthesis/partner_changes_table.h"
#include "screens/synthesis/synthesis_chart_view.h"
#include "screens/synthesis/synthesis_view.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QAccessible>
#include <QBarSet>
#include <QCategoryAxis>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest data columns and QFETCH carry the mark enum used by partnerChanges_data.
Q_DECLARE_METATYPE(InvoiceSynthesis::Mark)

namespace {

// The group separator of French figures: a narrow no-break space, "1 418 188,80".
const QString nnbsp = QStringLiteral("\u202f");

// Builds one invoice with only the fields the synthesis reads. An empty optional for montant
// stands for an invoice without amount, which the synthesis leaves out of the sums and counts in
// its note.
InvoiceModel invoice(const QString &origine, const QString &mois, const QString &type, std::optional<double> montant,
                     const QString &devise)
{
    InvoiceModel model;
    model.origine = origine;
    model.mois = mois;
    model.type = type;
    model.montant = montant;
    model.devise = devise;
    return model;
}

// Three months in two currencies, calls and SMS, periods written three ways, one invoice without amount and
// one whose period names no month.
QList<InvoiceModel> threeMonths()
{
    // Worked totals: XOF calls in January are 1000.1 + 0.1 = 1000.2, since "01/2024" also reads as
    // January. February has only the 0.2 call. March's "mars 2024" SMS joins the 2024-03 call. The
    // amountless March invoice and the "bientôt" one add nothing, and the euro invoices fall in
    // February and March only.
    return {
        invoice("Lagune Télécom", "2024-01", "call", 1000.1, "XOF"),
        invoice("Lagune Télécom", "2024-01", "sms", 200.2, "XOF"),
        invoice("ORANGE", "01/2024", "call", 0.1, "XOF"),
        invoice("ORANGE", "2024-02", "call", 0.2, "XOF"),
        invoice("Lagune Télécom", "2024-03", "call", 1418188.8, "XOF"),
        invoice("Lagune Télécom", "mars 2024", "sms", 1124640, "XOF"),
        invoice("VODAFONE", "2024-02", "sms", 50.5, "EUR"),
        invoice("VODAFONE", "2024-03", "call", 10, "EUR"),
        invoice("MOOV", "2024-03", "call", {}, "XOF"),
        invoice("MOOV", "bientôt", "call", 99, "XOF"),
    };
}

// March against February: every kind of change a partner can show.
QList<InvoiceModel> marchAgainstFebruary()
{
    // Expected changes of March over February: 130/100 is +30 %, 100/200 is −50 % with calls and
    // SMS summed per partner, 129.9 is +29.9 % and 70.04 is −29.96 %. The partner spelled three
    // ways sums 4 + 4 = 8 against 10, which is −20 %.
    return {
        invoice("HAUSSE", "2024-02", "call", 100, "XOF"),    invoice("HAUSSE", "2024-03", "call", 130, "XOF"),
        invoice("BAISSE", "2024-02", "call", 200, "XOF"),    invoice("BAISSE", "2024-03", "sms", 100, "XOF"),
        invoice("STABLE", "2024-02", "call", 100, "XOF"),    invoice("STABLE", "2024-03", "call", 129.9, "XOF"),
        invoice("PRESQUE", "2024-02", "call", 100, "XOF"),   invoice("PRESQUE", "2024-03", "call", 70.04, "XOF"),
        invoice("NOUVEAU", "2024-03", "sms", 50, "XOF"),     invoice("ABSENT", "2024-02", "call", 70, "XOF"),
        invoice("Lagune Télécom", "2024-02", "call", 10, "XOF"),
        invoice(" lagune télécom ", "2024-03", "call", 4, "XOF"), invoice("LAGUNE TÉLÉCOM", "2024-03", "sms", 4, "XOF"),
        invoice("HAUSSE", "2024-03", "call", 1, "EUR"), // the same partner in another currency is another row
        invoice("ANCIEN", "2024-01", "call", 500, "XOF"), // before the month compared with: not listed
    };
}

// Turns a figure written with ordinary spaces into the text the view speaks. Every space becomes
// the narrow no-break space, including the one before the currency code.
QString amount(const QString &figure)
{
    QString text = figure;
    return text.replace(u' ', nnbsp);
}

// Reads a bar set's values in bar order, so a whole row of months compares in one QCOMPARE.
QList<double> values(const QBarSet *set)
{
    QList<double> all;
    for (int i = 0; i < set->count(); ++i)
        all.append(set->at(i));
    return all;
}

} // namespace

// The synthesis of the invoices shown: the charts' figures, the partners' changes, the keyboard and screen
// reader in the charts, the saved picture, and the page's button that shows it.
class TestSynthesisView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each case and puts the light theme back, so a case that switched to dark does not
    // change the colours the next one expects.
    void cleanup();

    void monthOf_data();
    void monthOf();
    void chartsShowTheTotalsOfEachCurrency();
    void monthsUnderTheBars_data();
    void monthsUnderTheBars();
    void sumsOnlyTheRowsGiven();
    void newerRowsReplaceChartsBeingDrawn();
    void partnerChanges_data();
    void partnerChanges();
    void partnerTableSortsByAnyColumn();
    void withoutThePreviousMonthNothingIsCompared();
    void keyboardMovesFromMonthToMonthAndSaysEach();
    void followsTheTheme();
    void pageShowsTheSynthesisAsRememberedAndSavesItsImage();

private:
    // A shown view summing `invoices` up, once it has.
    std::unique_ptr<SynthesisView> summed(const QList<InvoiceModel> &invoices,
                                          const std::optional<QList<int>> &rows = std::nullopt);
    SynthesisChartView *chart(const SynthesisView &view, const QString &devise);
};

void TestSynthesisView::cleanup()
{
    Theme::apply(ThemeMode::Light);
}

std::unique_ptr<SynthesisView> TestSynthesisView::summed(const QList<InvoiceModel> &invoices,
                                                         const std::optional<QList<int>> &rows)
{
    // A fixed 900 by 1200 size keeps the charts' width, and so how many month labels fit, the same
    // on every run.
    auto view = std::make_unique<SynthesisView>();
    view->resize(900, 1200);
    view->show();
    // The spy is made before setInvoices(), so an emission during that call is still recorded.
    QSignalSpy updated(view.get(), &SynthesisView::updated);
    view->setInvoices(invoices, rows);
    // A short list may be summed before setInvoices() returns: then the signal came before any wait.
    if (updated.isEmpty() && !updated.wait(5000))
        qFatal("the synthesis was never shown");
    return view;
}

SynthesisChartView *TestSynthesisView::chart(const SynthesisView &view, const QString &devise)
{
    // Returns the first chart whose currency matches, or nullptr when none does; callers check the
    // result with QVERIFY before use.
    for (SynthesisChartView *chart : view.charts())
        if (chart->devise() == devise)
            return chart;
    return nullptr;
}

void TestSynthesisView::monthOf_data()
{
    QTest::addColumn<QString>("mois");
    QTest::addColumn<QString>("month"); // its name, empty when none
    QTest::newRow("as the backend writes it") << "2024-03" << "mars 2024";
    QTest::newRow("a day") << "2024-12-15" << "décembre 2024";
    QTest::newRow("month first") << "03/2024" << "mars 2024";
    // With three parts the day comes first, so 15/02/2024 is read as February.
    QTest::newRow("day first") << "15/02/2024" << "février 2024";
    // Case, surrounding spaces and a missing accent are all ignored, so "Août" and "fevrier" each
    // name their month.
    QTest::newRow("in words, spaces around") << "  Août 2023 " << "août 2023";
    QTest::newRow("in words without accent") << "fevrier 2024" << "février 2024";
    // Month 13, a month with no year and an empty period must each give no month, which monthOf()
    // shows by an empty optional.
    QTest::newRow("month 13") << "2024-13" << "";
    QTest::newRow("no year") << "mars" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSynthesisView::monthOf()
{
    QFETCH(QString, mois);
    QFETCH(QString, month);
    const std::optional<InvoiceSynthesis::Month> found = InvoiceSynthesis::monthOf(mois);
    // An empty optional maps to an empty name, so the rows that give no month compare against an
    // empty string.
    QCOMPARE(found ? InvoiceSynthesis::monthName(*found) : QString(), month);
}

void TestSynthesisView::chartsShowTheTotalsOfEachCurrency()
{
    const auto view = summed(threeMonths());
    saveScreenshot(view.get(), QStringLiteral("synthesis-three-months"));
    // There are two charts, one per currency, because the invoices are in euros and in XOF.
    QCOMPARE(view->charts().size(), 2);

    // Month by month, January to March; a month without any invoice of a kind draws no bar.
    const QMap<QString, std::pair<QList<double>, QList<double>>> expected{
        {QStringLiteral("EUR"), {{0, 0, 10}, {0, 50.5, 0}}},
        {QStringLiteral("XOF"), {{1000.2, 0.2, 1418188.8}, {200.2, 0, 1124640}}},
    };
    // Both currencies get all three months, so the euro sets start with a 0 for January even
    // though there is no euro invoice then.
    for (auto currency = expected.cbegin(); currency != expected.cend(); ++currency) {
        SynthesisChartView *view_ = chart(*view, currency.key());
        QVERIFY2(view_, qPrintable(currency.key()));
        // Only the first series is read. The calls set must come first and the SMS set second,
        // each labelled in French.
        const auto *series = qobject_cast<QStackedBarSeries *>(view_->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->barSets().size(), 2);
        QCOMPARE(series->barSets().at(0)->label(), QStringLiteral("Appels"));
        QCOMPARE(values(series->barSets().at(0)), currency->first);
        QCOMPARE(series->barSets().at(1)->label(), QStringLiteral("SMS"));
        QCOMPARE(values(series->barSets().at(1)), currency->second);
        // Three months fit under the bars, so each one is labelled by its abbreviated name.
        auto *months = qobject_cast<QCategoryAxis *>(view_->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(months);
        QCOMPARE(months->categoriesLabels(), (QStringList{"janv. 2024", "févr. 2024", "mars 2024"}));
    }
    const auto *note = view->findChild<QLabel *>(QStringLiteral("synthesisNote"));
    // The note counts the amountless March invoice and the "bientôt" one, the two left out of the
    // sums above.
    QCOMPARE(note->text(), QStringLiteral("Non comptées : 1 facture sans montant, 1 facture dont le mois est illisible."));
}

void TestSynthesisView::monthsUnderTheBars_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("latest"); // the label of April 2024, the latest month
    QTest::addColumn<bool>("everyMonth");
    // Up to six months are named; from seven months on they are written as month/year figures.
    // Only 24 months on a 520-pixel width drop labels.
    QTest::newRow("half a year, named") << 6 << 900 << "avr. 2024" << true;
    QTest::newRow("more, as figures") << 7 << 900 << "04/24" << true;
    QTest::newRow("a year, full width") << 12 << 1200 << "04/24" << true;
    QTest::newRow("two years beside the table") << 24 << 520 << "04/24" << false;
}

void TestSynthesisView::monthsUnderTheBars()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(QString, latest);
    QFETCH(bool, everyMonth);
    // A Month counts months as year × 12 plus the month's index from 0, so April 2024 is 24288 + 3
    // = 24291. The loop fills the `count` months ending there, for example November 2023 to April
    // 2024 for six.
    const InvoiceSynthesis::Month april2024 = 2024 * 12 + 3;
    QList<InvoiceSynthesis::Month> months;
    for (int i = count - 1; i >= 0; --i)
        months.append(april2024 - i);
    // Every month has a call total of 1 and an empty SMS total, so each month draws one bar.
    const InvoiceSynthesis::CurrencyTotals totals{QStringLiteral("XOF"), QList<std::optional<double>>(count, 1.0),
                                                  QList<std::optional<double>>(count)};
    SynthesisChartView view(months, totals);
    view.resize(width, SynthesisChartView::chartHeight);
    view.show();
    // Labels are chosen from the chart's laid-out width, so they are read only once the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *axis = qobject_cast<QCategoryAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);

    // Each label under the bar of its month, the latest always named, the others at even steps back from it.
    const QStringList labels = axis->categoriesLabels();
    QCOMPARE(labels.constLast(), latest);
    // Category end values index months from 0, so the latest month's label must end at count − 1.
    QCOMPARE(axis->endValue(labels.constLast()), qreal(count - 1));
    QCOMPARE(labels.size() == count, everyMonth);
    // The step between labels is taken from the first two labels and then required of every pair;
    // with a single label the loop does not run.
    const qreal step = labels.size() > 1 ? axis->endValue(labels.at(1)) - axis->endValue(labels.at(0)) : 1;
    for (int i = 1; i < labels.size(); ++i)
        QCOMPARE(axis->endValue(labels.at(i)) - axis->endValue(labels.at(i - 1)), step);
    // No label wider than the room between two: none is cut short.
    const qreal perMonth = view.chart()->plotArea().width() / count;
    const QFontMetricsF metrics(axis->labelsFont());
    for (const QString &label : labels)
        QVERIFY2(metrics.horizontalAdvance(label) < step * perMonth, qPrintable(label));
    // Narrower, fewer labels; as wide again, as many as before.
    view.resize(width / 2, SynthesisChartView::chartHeight);
    // The relayout follows the resize asynchronously, hence QTRY. A single label cannot become
    // fewer, so that case passes as it stands.
    QTRY_VERIFY(axis->categoriesLabels().size() < labels.size() || labels.size() == 1);
    view.resize(width, SynthesisChartView::chartHeight);
    QTRY_COMPARE(axis->categoriesLabels(), labels);
    // The spoken text starts with the month's full name before its first comma, unlike the
    // abbreviated or figure labels.
    QCOMPARE(view.spokenMonth(0).section(u',', 0, 0),
             InvoiceSynthesis::monthName(months.constFirst())); // said in words
}

void TestSynthesisView::sumsOnlyTheRowsGiven()
{
    // The filtered list's rows: VODAFONE's two invoices, in euros.
    const auto view = summed(threeMonths(), QList<int>{7, 6});
    QCOMPARE(view->charts().size(), 1);
    SynthesisChartView *eur = chart(*view, QStringLiteral("EUR"));
    QVERIFY(eur);
    const auto *series = qobject_cast<QStackedBarSeries *>(eur->chart()->series().value(0));
    QCOMPARE(values(series->barSets().at(0)), (QList<double>{0, 10}));
    QCOMPARE(values(series->barSets().at(1)), (QList<double>{50.5, 0}));
    // Only the months of the rows given count, so the synthesis has two months rather than January
    // to March.
    QCOMPARE(view->synthesis().months.size(), 2);
    // One partner in one currency gives one table row.
    QCOMPARE(view->partnerTable()->model()->rowCount(), 1);
    QVERIFY(view->findChild<QLabel *>(QStringLiteral("synthesisNote"))->isHidden()); // nothing left out
}

void TestSynthesisView::newerRowsReplaceChartsBeingDrawn()
{
    // Twenty currencies over a year take several turns to draw: rows given meanwhile win, and nothing of the
    // first is left.
    QList<InvoiceModel> manyCurrencies;
    // Twenty currencies, C00 to C19, each with twelve monthly invoices: 240 invoices in all.
    for (int currency = 0; currency < 20; ++currency)
        for (int month = 1; month <= 12; ++month)
            manyCurrencies.append(invoice("ORANGE", QStringLiteral("2024-%1").arg(month), "call", 10,
                                          QStringLiteral("C%1").arg(currency, 2, 10, QLatin1Char('0'))));
    auto view = std::make_unique<SynthesisView>();
    view->resize(900, 1200);
    view->show();
    QSignalSpy updated(view.get(), &SynthesisView::updated);
    view->setInvoices(manyCurrencies);
    // The wait is bounded at 5 seconds, so a view that never draws fails the check below instead
    // of hanging.
    const QDeadlineTimer deadline(5000);
    while (view->charts().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(); // a turn at a time: stopped as soon as the first chart is there
    QVERIFY(!view->charts().isEmpty());
    // Fewer than 20 charts and no updated signal show that the first drawing was still under way
    // when the new rows arrive.
    QVERIFY(view->charts().size() < 20);
    QVERIFY(updated.isEmpty());
    // Row 6 is February's euro SMS invoice, so the new synthesis has a single EUR chart.
    view->setInvoices(threeMonths(), QList<int>{6});
    // Only one updated signal is expected in all. The replaced drawing must never emit it, which
    // is checked again after the pause below.
    QTRY_COMPARE(updated.size(), 1);
    QTest::qWait(50); // the first drawing, had it gone on, would have added its charts by now
    QCOMPARE(view->charts().size(), 1);
    QCOMPARE(view->charts().constFirst()->devise(), QStringLiteral("EUR"));
    QCOMPARE(updated.size(), 1);
}

void TestSynthesisView::partnerChanges_data()
{
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("devise");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("change");
    QTest::addColumn<InvoiceSynthesis::Mark>("mark");
    using Mark = InvoiceSynthesis::Mark;
    // Figures use a decimal comma, the minus sign U+2212 and a no-break space before %, and a
    // missing value shows as a dash. A change of +30 % is marked as a rise while +29.9 % is not.
    QTest::newRow("up by 30 %, marked") << "HAUSSE" << "XOF" << "130,00" << "100,00" << "+30,0\u00a0%" << Mark::Rise;
    QTest::newRow("down by half, calls then SMS")
        << "BAISSE" << "XOF" << "100,00" << "200,00" << "\u221250,0\u00a0%" << Mark::Fall;
    QTest::newRow("up by 29.9 %, not marked") << "STABLE" << "XOF" << "129,90" << "100,00" << "+29,9\u00a0%" << Mark::None;
    // −29.96 % is shown with one decimal as −30,0 %, and the test expects it to be marked, so a
    // change that rounds to 30 % counts.
    QTest::newRow("down by 29.96 %, shown and marked as 30")
        << "PRESQUE" << "XOF" << "70,04" << "100,00" << "\u221230,0\u00a0%" << Mark::Fall;
    QTest::newRow("not billed the month before") << "NOUVEAU" << "XOF" << "50,00" << "—" << "—" << Mark::New;
    // A partner billed only in February falls by 100 % and is marked missing. A partner billed
    // only in March has no previous figure and no change.
    QTest::newRow("not billed this month") << "ABSENT" << "XOF" << "—" << "70,00" << "\u2212100,0\u00a0%"
                                           << Mark::Missing;
    // The three spellings, differing in case and spaces, make one row that sums March's 4 + 4 = 8
    // against February's 10, which is −20 %.
    QTest::newRow("one partner whatever its case and spaces")
        << "Lagune Télécom" << "XOF" << "8,00" << "10,00" << "\u221220,0\u00a0%" << Mark::None;
    // The euro invoice of a partner also billed in XOF makes its own row. It has no February
    // figure, so it is marked new.
    QTest::newRow("another currency") << "HAUSSE" << "EUR" << "1,00" << "—" << "—" << Mark::New;
}

void TestSynthesisView::partnerChanges()
{
    QFETCH(QString, partner);
    QFETCH(QString, devise);
    QFETCH(QString, amount);
    QFETCH(QString, previous);
    QFETCH(QString, change);
    QFETCH(InvoiceSynthesis::Mark, mark);
    const auto view = summed(marchAgainstFebruary());
    PartnerChangesTable *table = view->partnerTable();
    QCOMPARE(table->model()->rowCount(), 8); // "ANCIEN", billed in January only, is not listed

    std::optional<MyTableRow> found;
    // Rows are matched on both partner and currency, because one name appears in two currencies.
    for (int i = 0; i < table->model()->rowCount(); ++i) {
        const MyTableRow row = table->row(i);
        if (row.children.at(0).text == partner && row.children.at(1).text == devise)
            found = row;
    }
    QVERIFY(found);
    QCOMPARE(found->children.at(2).text, amount);
    QCOMPARE(found->children.at(3).text, previous);
    QCOMPARE(found->children.at(4).text, change);
    // A mark is a word in a coloured badge, never a colour alone.
    const MyTableCell &trend = found->children.at(5);
    // The word and colour come from the table's own markWord() and markColor(), so this checks
    // which mark was chosen, not its wording.
    QCOMPARE(trend.text, PartnerChangesTable::markWord(mark));
    // Only a Mark::None cell has no badge colour.
    QCOMPARE(trend.badgeColor.has_value(), mark != InvoiceSynthesis::Mark::None);
    if (mark != InvoiceSynthesis::Mark::None)
        QCOMPARE(*trend.badgeColor, PartnerChangesTable::markColor(mark));
    // The comparison line names both months and the 30 % threshold.
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("synthesisComparison"))->text(),
             QStringLiteral("mars 2024 comparé à février 2024 ; écart de 30 % ou plus signalé."));
}

void TestSynthesisView::partnerTableSortsByAnyColumn()
{
    const auto view = summed(marchAgainstFebruary());
    PartnerChangesTable *table = view->partnerTable();
    // Lists the rows as partner/currency in their shown order, read again after each sort.
    const auto partners = [table] {
        QStringList names;
        for (int i = 0; i < table->model()->rowCount(); ++i)
            names.append(table->row(i).children.at(0).text + u'/' + table->row(i).children.at(1).text);
        return names;
    };
    // At first the largest amount of the month first, then those not billed this month.
    QCOMPARE(partners(), (QStringList{"HAUSSE/XOF", "STABLE/XOF", "BAISSE/XOF", "PRESQUE/XOF", "NOUVEAU/XOF",
                                      "Lagune Télécom/XOF", "HAUSSE/EUR", "ABSENT/XOF"}));
    table->sortByColumn(4, Qt::DescendingOrder); // "Évolution"; no change to tell comes last
    // Descending change: +30, +29.9, −20, −30 (the −29.96 row), −50 and −100, then the two new
    // rows, which have no change.
    QCOMPARE(partners(), (QStringList{"HAUSSE/XOF", "STABLE/XOF", "Lagune Télécom/XOF", "PRESQUE/XOF", "BAISSE/XOF",
                                      "ABSENT/XOF", "NOUVEAU/XOF", "HAUSSE/EUR"}));
    table->sortByColumn(0, Qt::AscendingOrder); // "Partenaire", in French order
    // In French order ABSENT comes first and STABLE last among the eight names.
    QCOMPARE(partners().first(), QStringLiteral("ABSENT/XOF"));
    QCOMPARE(partners().last(), QStringLiteral("STABLE/XOF"));
}

void TestSynthesisView::withoutThePreviousMonthNothingIsCompared()
{
    // January and March: February is not among the invoices shown (a search from March, say), so no partner is
    // called new or missing.
    const auto view = summed({invoice("A", "2024-01", "call", 100, "XOF"), invoice("A", "2024-03", "call", 500, "XOF"),
                              invoice("B", "2024-03", "call", 5, "XOF")});
    // February is absent from the rows, so the line says so instead of naming a comparison.
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("synthesisComparison"))->text(),
             QStringLiteral("mars 2024 : aucune facture de février 2024 dans la liste, pas de comparaison."));
    PartnerChangesTable *table = view->partnerTable();
    // The table has one row each for A and B, both billed in March. A's January amount is not used
    // as its previous figure.
    QCOMPARE(table->model()->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Each row has a dash for the previous month and an empty mark cell rather than the New
        // mark.
        QCOMPARE(table->row(i).children.at(3).text, QStringLiteral("—"));
        QCOMPARE(table->row(i).children.at(5).text, QString());
    }
}

void TestSynthesisView::keyboardMovesFromMonthToMonthAndSaysEach()
{
    const auto view = summed(threeMonths());
    // The window must be active for focus changes and key clicks to reach the charts.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    // Tab from the save button reaches the charts, then the partners' column titles.
    auto *save = findByAccessibleName<QPushButton>(view.get(), "Enregistrer l'image");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Tab);
    SynthesisChartView *eur = chart(*view, "EUR");
    // The euro chart comes first in tab order, before the XOF chart.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(eur));
    QTest::keyClick(eur, Qt::Key_Tab);
    SynthesisChartView *xof = chart(*view, "XOF");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(xof));

    // The chart's accessible name is the month the keyboard is on. It starts on the latest month,
    // March, and the description explains the arrow keys.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(xof);
    QCOMPARE(spoken->role(), QAccessible::Chart);
    QCOMPARE(spoken->text(QAccessible::Name),
             "mars 2024, appels " + amount("1 418 188,80 XOF") + ", SMS " + amount("1 124 640,00 XOF"));
    QVERIFY(spoken->text(QAccessible::Description).contains("Flèches gauche et droite"));
    const struct
    {
        Qt::Key key;
        QString said;
    } moves[] = {
        {Qt::Key_Left, "février 2024, appels " + amount("0,20 XOF")},
        {Qt::Key_Left, "janvier 2024, appels " + amount("1 000,20 XOF") + ", SMS " + amount("200,20 XOF")},
        {Qt::Key_Left, "janvier 2024, appels " + amount("1 000,20 XOF") + ", SMS " + amount("200,20 XOF")}, // the first stays
        {Qt::Key_End, "mars 2024, appels " + amount("1 418 188,80 XOF") + ", SMS " + amount("1 124 640,00 XOF")},
    };
    // Left from March reaches February, whose SMS total is 0 and so is not spoken. A further Left
    // at January stays there, and End returns to the latest month.
    for (const auto &move : moves) {
        QTest::keyClick(xof, move.key);
        QCOMPARE(QAccessible::queryAccessibleInterface(xof)->text(QAccessible::Name), move.said);
    }
    // The euro chart keeps its own current month: Home takes it to January, where it has no
    // invoice.
    QTest::keyClick(eur, Qt::Key_Home);
    QCOMPARE(eur->spokenCurrentMonth(), QStringLiteral("janvier 2024, aucune facture"));
    // The month the keyboard is on stands out: its bars take the selected colour.
    const auto *series = qobject_cast<QStackedBarSeries *>(xof->chart()->series().value(0));
    // After End the XOF chart is on March, index 2, so that is the selected bar of the calls set.
    QCOMPARE(series->barSets().at(0)->selectedBars(), QList<int>{2});

    // Tab from the last chart leaves the charts and reaches the table's header.
    QTest::keyClick(xof, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->partnerTable()->horizontalHeader()));
}

void TestSynthesisView::followsTheTheme()
{
    const auto view = summed(threeMonths());
    SynthesisChartView *xof = chart(*view, "XOF");
    // The chart starts in the light theme's surface colour, because cleanup() left the light theme
    // applied.
    QCOMPARE(xof->chart()->backgroundBrush().color(), lightTheme().surface);
    Theme::apply(ThemeMode::Dark);
    // The theme change reaches the chart asynchronously, hence QTRY.
    QTRY_COMPARE(xof->chart()->backgroundBrush().color(), darkTheme().surface);
    QCOMPARE(xof->chart()->titleBrush().color(), darkTheme().onSurface);
    const auto *series = qobject_cast<QStackedBarSeries *>(xof->chart()->series().value(0));
    // Bars keep the calls and SMS colours in both themes; only the chart's background and text
    // follow the theme.
    QCOMPARE(series->barSets().at(0)->color(), QColor::fromRgba(TrafficColors::calls));
    QCOMPARE(series->barSets().at(1)->color(), QColor::fromRgba(TrafficColors::sms));
    saveScreenshot(view.get(), QStringLiteral("synthesis-dark"));
}

void TestSynthesisView::pageShowsTheSynthesisAsRememberedAndSavesItsImage()
{
    userSettings().remove(QStringLiteral("invoiceList")); // as on a first start: the table alone
    // The temporary folder, and the PNG saved in it, are removed when the test ends.
    QTemporaryDir folder;
    const QString png = QDir(folder.path()).filePath(QStringLiteral("mars.png"));
    // Two XOF invoices of one partner, in March and February, and one euro invoice of another
    // partner give two charts. The filter later keeps only the first partner.
    const InvoiceJson march{.id = "m", .origine = "LAGUNE", .mois = "2024-03", .montant = 1418188.8, .devise = "XOF"};
    const InvoiceJson february{.id = "f", .origine = "LAGUNE", .mois = "2024-02", .montant = 1000, .devise = "XOF"};
    const InvoiceJson boreal{.id = "b", .origine = "BOREAL", .mois = "2024-03", .montant = 12, .devise = "EUR"};
    {
        // The first ScreenTest lives in this block, so it is gone before the second one opens the
        // page and reads the layout left behind.
        ScreenTest screens;
        screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({march, february, boreal}));
        screens.open("facturations");
        // The toggle appears once the page has loaded the list.
        QTRY_VERIFY(findByAccessibleName<QPushButton>(screens.page(), "Synthèse"));
        auto *toggle = findByAccessibleName<QPushButton>(screens.page(), "Synthèse");
        auto *synthesis = screens.page()->findChild<SynthesisView *>();
        auto *table = screens.page()->findChild<QWidget *>(QStringLiteral("invoiceTable"));
        // With the stored layout removed, the page starts with the table alone.
        QVERIFY(!synthesis->isVisible());
        QVERIFY(table->isVisible());

        // In place of the table.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(synthesis->charts().size(), 2);
        QVERIFY(synthesis->isVisible());
        QVERIFY(!table->isVisible());
        // Beside it.
        QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "À côté du tableau"), Qt::LeftButton);
        QVERIFY(synthesis->isVisible());
        QVERIFY(table->isVisible());
        // It sums up the rows the filter leaves.
        auto *filter = findByAccessibleName<QLineEdit>(screens.page(), "Filtrer la liste");
        // The lower-case "lagune" matches the partner written in capitals and leaves its two XOF
        // rows.
        QTest::keyClicks(filter, QStringLiteral("lagune"));
        QTRY_COMPARE(synthesis->charts().size(), 1);
        QCOMPARE(synthesis->charts().constFirst()->devise(), QStringLiteral("XOF"));
        QCoreApplication::processEvents(); // the layouts settle the charts' new size
        QWidget *charts = synthesis->findChild<QWidget *>(QStringLiteral("synthesisCharts"));
        // The saved image is expected at the widget's size in device pixels; for example, 800 by
        // 300 at ratio 2 gives 1600 by 600.
        const QSize shown = charts->size() * charts->devicePixelRatio();

        // The scripted dialog answers the next save request with this path, so no real dialog
        // opens.
        screens.dialogs().choose(png);
        QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "Enregistrer l'image"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(png));
        QTRY_COMPARE(screens.messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
        const ScriptedFileDialogs::Request asked = screens.dialogs().requests().constLast();
        // The suggested name carries the latest month of the rows summed, March 2024.
        QCOMPARE(asked.suggestedName, QStringLiteral("synthese-2024-03.png"));
        QCOMPARE(asked.filter.patterns, QStringList{"*.png"});
        // The chosen folder is remembered for images. It is compared by canonical path because the
        // temporary path may go through links.
        QCOMPARE(RememberedFolders::startFolder(FileKind::Images), QDir(folder.path()).canonicalPath());

        // The picture is the chart as shown, its bars in the calls' colour.
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), shown);
        int callPixels = 0;
        // Every other pixel in both directions is sampled and matched exactly against the calls'
        // colour; more than 100 hits means call bars were drawn.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                callPixels += image.pixel(x, y) == TrafficColors::calls;
        QVERIFY2(callPixels > 100, qPrintable(QString::number(callPixels)));
    }
    // The next time the list opens, the synthesis shows as it was left.
    ScreenTest screens;
    // This time the server returns only the XOF invoices, so one chart is expected.
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({march, february}));
    screens.open("facturations");
    QTRY_VERIFY(findByAccessibleName<QPushButton>(screens.page(), "Synthèse"));
    // Both toggles stay checked as left in the first session, so the synthesis shows beside the
    // table.
    QVERIFY(findByAccessibleName<QPushButton>(screens.page(), "Synthèse")->isChecked());
    QVERIFY(findByAccessibleName<QPushButton>(screens.page(), "À côté du tableau")->isChecked());
    auto *synthesis = screens.page()->findChild<SynthesisView *>();
    QTRY_COMPARE(synthesis->charts().size(), 1);
    QVERIFY(screens.page()->findChild<QWidget *>(QStringLiteral("invoiceTable"))->isVisible());
}

QTEST_MAIN(TestSynthesisView)
#include "tst_synthesis_view.moc"
