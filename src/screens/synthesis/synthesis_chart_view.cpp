#include "screens/synthesis/synthesis_chart_view.h"

#include "components/focus_reannouncement.h"
#include "components/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLegend>
#include <QLocale>
#include <QResizeEvent>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

namespace {

// Beyond half a year the months' names take too much room under their bars: they are written as figures.
constexpr int monthsNamedUnderBars = 6;
// Room around a month's label, so that two neighbours never touch.
constexpr qreal labelRoom = 16;
// What the view gives to other things than the bars: the amounts' labels, the margins and the frame.
constexpr qreal besidePlot = 56;

// The month under its bar: "janv. 2024", or "01/24" when there are many.
QString axisLabel(InvoiceSynthesis::Month month, bool asFigures)
{
    if (asFigures)
        return QStringLiteral("%1/%2")
            .arg(month % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(month / 12 % 100, 2, 10, QLatin1Char('0'));
    return QLocale(QLocale::French, QLocale::France).monthName(month % 12 + 1, QLocale::ShortFormat) + u' '
           + QString::number(month / 12);
}

QString callsTitle()
{
    return QStringLiteral("Appels");
}

QString smsTitle()
{
    return QStringLiteral("SMS");
}

// The chart as one control: named after the month the keyboard is on, described by what it draws and how to
// move in it.
class SynthesisChartAccessible : public QAccessibleWidget
{
public:
    explicit SynthesisChartAccessible(SynthesisChartView *view) : QAccessibleWidget(view, QAccessible::Chart) { }

    QString text(QAccessible::Text t) const override
    {
        const auto *view = static_cast<const SynthesisChartView *>(widget());
        if (t == QAccessible::Name)
            return view->spokenCurrentMonth();
        if (t == QAccessible::Description)
            return view->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    // The bars are drawn, not widgets: nothing inside to walk to.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

QAccessibleInterface *chartAccessible(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<SynthesisChartView *>(object))
        return new SynthesisChartAccessible(view);
    return nullptr;
}

QBarSet *barSet(const QString &title, const QList<std::optional<double>> &totals)
{
    auto *set = new QBarSet(title);
    for (const std::optional<double> &total : totals)
        set->append(total.value_or(0));
    return set;
}

} // namespace

SynthesisChartView::SynthesisChartView(const QList<InvoiceSynthesis::Month> &months,
                                       InvoiceSynthesis::CurrencyTotals totals, QWidget *parent)
    // Built with its chart: a chart given later to setChart() leaves the view's default one to leak.
    : QChartView(new QChart, parent),
      _months(months),
      _totals(std::move(totals)),
      _calls(barSet(callsTitle(), _totals.calls)),
      _sms(barSet(smsTitle(), _totals.sms)),
      _monthsAxis(new QCategoryAxis),
      _amountsAxis(new QValueAxis),
      _current(int(months.size()) - 1)
{
    // Installed before the first view exists, so that it is asked for that view's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&chartAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setObjectName(QStringLiteral("synthesisChart"));
    setFocusPolicy(Qt::StrongFocus);
    // The bars are upright rectangles: sharp without antialiasing, and drawn several times faster.
    setRenderHint(QPainter::Antialiasing, false);
    setFixedHeight(chartHeight);
    setAccessibleDescription(
        QStringLiteral("Montant par mois en %1, appels et SMS empilés. Flèches gauche et droite pour changer de mois.")
            .arg(_totals.devise.isEmpty() ? QStringLiteral("montants sans devise") : _totals.devise));

    auto *series = new QStackedBarSeries;
    series->append(_calls);
    series->append(_sms);
    connect(series, &QAbstractBarSeries::hovered, this, &SynthesisChartView::_showTooltip);

    QChart *chart = this->chart();
    chart->addSeries(series);
    chart->setTitle(_totals.devise.isEmpty() ? QStringLiteral("Montant par mois")
                                             : QStringLiteral("Montant par mois (%1)").arg(_totals.devise));
    // Figures on the axis in French, as everywhere on this page: "1 500 000".
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::French, QLocale::France));
    // The bars stand at 0, 1, 2...: the months' labels are placed under the bars they name, as many as the
    // width lets be read whole (see resizeEvent).
    _monthsAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    _monthsAxis->setRange(-0.5, double(months.size()) - 0.5);
    _monthsAxis->setStartValue(-0.5);
    _monthsAxis->setGridLineVisible(false);
    chart->addAxis(_monthsAxis, Qt::AlignBottom);
    series->attachAxis(_monthsAxis);
    _amountsAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(_amountsAxis, Qt::AlignLeft);
    series->attachAxis(_amountsAxis);
    _amountsAxis->setMin(0);
    _amountsAxis->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 16, 4)); // room on the right for half the latest month's label
    _applyTheme();
}

QString SynthesisChartView::spokenMonth(int index) const
{
    if (index < 0 || index >= _months.size())
        return QStringLiteral("Aucun mois");
    QStringList parts{InvoiceSynthesis::monthName(_months.at(index))};
    const std::optional<double> calls = _totals.calls.at(index);
    const std::optional<double> sms = _totals.sms.at(index);
    if (calls)
        parts.append(QStringLiteral("appels ") + InvoiceSynthesis::amountText(*calls, _totals.devise));
    if (sms)
        parts.append(QStringLiteral("SMS ") + InvoiceSynthesis::amountText(*sms, _totals.devise));
    if (!calls && !sms)
        parts.append(QStringLiteral("aucune facture"));
    return parts.join(QStringLiteral(", "));
}

void SynthesisChartView::keyPressEvent(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QChartView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        _moveTo(_current - 1);
        break;
    case Qt::Key_Right:
        _moveTo(_current + 1);
        break;
    case Qt::Key_Home:
        _moveTo(0);
        break;
    case Qt::Key_End:
        _moveTo(int(_months.size()) - 1);
        break;
    default:
        QChartView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SynthesisChartView::focusInEvent(QFocusEvent *event)
{
    QChartView::focusInEvent(event);
    _showSelection();
}

void SynthesisChartView::focusOutEvent(QFocusEvent *event)
{
    QChartView::focusOutEvent(event);
    _showSelection();
}

void SynthesisChartView::resizeEvent(QResizeEvent *event)
{
    _labelMonths();
    QChartView::resizeEvent(event);
}

void SynthesisChartView::_labelMonths()
{
    // Every month when there is room; else one in two, in three..., counted back from the latest, rather than
    // labels the chart would cut short ("ma…" for both "mars" and "mai").
    const int count = int(_months.size());
    if (count == 0)
        return;
    const bool asFigures = count > monthsNamedUnderBars;
    const QFontMetricsF metrics(_monthsAxis->labelsFont());
    QStringList labels;
    qreal widest = 0;
    for (const InvoiceSynthesis::Month month : std::as_const(_months)) {
        labels.append(axisLabel(month, asFigures));
        widest = std::max(widest, metrics.horizontalAdvance(labels.constLast()));
    }
    const qreal amounts = QFontMetricsF(_amountsAxis->labelsFont()).horizontalAdvance(QStringLiteral("000 000 000"));
    const qreal perMonth = std::max<qreal>(1, (width() - amounts - besidePlot) / count);
    const int step = std::clamp(int(std::ceil((widest + labelRoom) / perMonth)), 1, count);
    if (step == _labelStep)
        return;
    _labelStep = step;
    const QStringList shown = _monthsAxis->categoriesLabels();
    for (const QString &label : shown)
        _monthsAxis->remove(label);
    for (int i = (count - 1) % step; i < count; i += step)
        _monthsAxis->append(labels.at(i), i);
}

void SynthesisChartView::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        _applyTheme();
}

void SynthesisChartView::_applyTheme()
{
    const Theme &theme = Theme::current();
    QChart *chart = this->chart();
    chart->setTheme(theme.mode == ThemeMode::Dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(theme.surface);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(theme.onSurface);
    chart->legend()->setLabelColor(theme.onSurface);
    const QList<QAbstractAxis *> axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        axis->setLabelsColor(theme.onSurfaceVariant);
        axis->setLinePenColor(theme.outline);
        axis->setGridLineColor(theme.outline.lighter(theme.mode == ThemeMode::Dark ? 60 : 160));
    }
    // The kinds of traffic in the colours the invoice list gives them.
    _calls->setColor(QColor::fromRgba(TrafficColors::calls));
    _sms->setColor(QColor::fromRgba(TrafficColors::sms));
    _calls->setBorderColor(theme.surface);
    _sms->setBorderColor(theme.surface);
    // The month the keyboard is on: the same colours, deeper on light, brighter on dark.
    const auto selected = [&theme](QRgb color) {
        return theme.mode == ThemeMode::Dark ? QColor::fromRgba(color).lighter(140) : QColor::fromRgba(color).darker(150);
    };
    _calls->setSelectedColor(selected(TrafficColors::calls));
    _sms->setSelectedColor(selected(TrafficColors::sms));
    setBackgroundBrush(theme.surface);
    setStyleSheet(QStringLiteral("SynthesisChartView { border: 2px solid transparent; border-radius: 8px; }"
                                 "SynthesisChartView:focus { border-color: %1; }")
                      .arg(theme.primary.name()));
}

void SynthesisChartView::_moveTo(int index)
{
    index = std::clamp(index, 0, std::max(0, int(_months.size()) - 1));
    if (index == _current)
        return;
    _current = index;
    _showSelection();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    reannounceFocused(this);
}

void SynthesisChartView::_showSelection()
{
    _calls->deselectAllBars();
    _sms->deselectAllBars();
    if (hasFocus() && _current >= 0) {
        _calls->selectBar(_current);
        _sms->selectBar(_current);
    }
}

void SynthesisChartView::_showTooltip(bool status, int index, QBarSet *set)
{
    if (!status || index < 0 || index >= _months.size()) {
        QToolTip::hideText();
        return;
    }
    const bool calls = set == _calls;
    const std::optional<double> total = (calls ? _totals.calls : _totals.sms).at(index);
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("%1 · %2 : %3")
                           .arg(InvoiceSynthesis::monthName(_months.at(index)), calls ? callsTitle() : smsTitle(),
                                InvoiceSynthesis::amountText(total.value_or(0), _totals.devise)),
                       this);
}
