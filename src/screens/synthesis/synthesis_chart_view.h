#pragma once

#include "screens/synthesis/invoice_synthesis.h"

#include <QChartView>

class QBarSet;
class QCategoryAxis;
class QValueAxis;

// One currency's amounts per month as bars, calls and SMS stacked, in the theme's colours, with French
// figures on the axis and in the tooltips. It is one Tab stop: Left and Right (Home, End) move from month to
// month, and a screen reader says each month's figures as the keyboard reaches it.
class SynthesisChartView : public QChartView
{
    Q_OBJECT
public:
    static constexpr int chartHeight = 300; // fixed: a page that grows as charts come never resizes those drawn

    SynthesisChartView(const QList<InvoiceSynthesis::Month> &months, InvoiceSynthesis::CurrencyTotals totals,
                       QWidget *parent = nullptr);

    const QString &devise() const { return _totals.devise; }
    // The month the keyboard is on, an index into the months; the latest until the keyboard moves.
    int currentMonth() const { return _current; }
    // What a screen reader says of the month at `index`: "mars 2024, appels 1 418 188,80 XOF, SMS 1 124 640,00 XOF".
    QString spokenMonth(int index) const;
    QString spokenCurrentMonth() const { return spokenMonth(_current); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _applyTheme();
    void _labelMonths();
    void _moveTo(int index);
    void _showSelection();
    void _showTooltip(bool status, int index, QBarSet *set);

    QList<InvoiceSynthesis::Month> _months;
    InvoiceSynthesis::CurrencyTotals _totals;
    QBarSet *_calls;
    QBarSet *_sms;
    QCategoryAxis *_monthsAxis;
    QValueAxis *_amountsAxis;
    int _labelStep = 0; // one month labelled in this many
    int _current;
};
