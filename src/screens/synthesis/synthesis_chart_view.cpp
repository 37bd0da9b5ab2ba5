#include "screens/synthesis/synthesis_chart_view.h"

#include "components/focus_reannouncement.h"
#include "components/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCursor>
#include <QKeyEvent>
#include <QLegend>
#include <QLocale>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

namespace {

// Beyond half a year the months' names no longer fit under their bars, even beside the table, and the chart
// would cut them short ("ma…" for both "mars" and "mai"): they are written as figures instead, upright, which
// fits two years' worth on a laptop's screen.
constexpr int monthsNamedUnderBars = 6;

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
    // No antialiasing: the bars are upright rectangles, sharp without it and drawn several times faster.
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
    auto *monthsAxis = new QBarCategoryAxis;
    const bool manyMonths = months.size() > monthsNamedUnderBars;
    for (const InvoiceSynthesis::Month month : months)
        monthsAxis->append(axisLabel(month, manyMonths));
    if (manyMonths)
        monthsAxis->setLabelsAngle(-90);
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    series->attachAxis(monthsAxis);
    auto *amountsAxis = new QValueAxis;
    amountsAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(amountsAxis, Qt::AlignLeft);
    series->attachAxis(amountsAxis);
    amountsAxis->setMin(0);
    amountsAxis->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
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
        return theme.mode == ThemeMode::Dark ? QColor::fromRgba(color).lighter(140)
                                             : QColor::fromRgba(color).darker(150);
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
