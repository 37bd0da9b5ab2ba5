#pragma once

#include "backend/invoice_model.h"
#include "screens/synthesis/invoice_synthesis.h"

#include <QCoroTask>
#include <QWidget>

class PartnerChangesTable;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SynthesisChartView;

// "Synthèse": the invoices shown, summed up. A chart per currency of the amount per month, calls and SMS
// stacked, then "Par partenaire", each partner's latest month against the month before. The sums are made
// off the UI thread, and only while the view is shown: a list that changes while it is hidden is summed when
// it shows. "Enregistrer l'image" saves the charts as a PNG file.
class SynthesisView : public QWidget
{
    Q_OBJECT
public:
    explicit SynthesisView(QWidget *parent = nullptr);

    // The rows to sum up: the invoices the list shows, those at `rows` when it is filtered. Both are shared, not
    // copied: a keystroke in the filter gives a hundred thousand rows at no cost, even while this view is hidden.
    void setInvoices(QList<InvoiceModel> invoices, std::optional<QList<int>> rows = std::nullopt);
    // Blank room after the content, so that buttons floating over the view's bottom never hide it.
    void setTrailingSpace(int height);

    // The synthesis drawn now.
    const InvoiceSynthesis &synthesis() const { return _synthesis; }
    QList<SynthesisChartView *> charts() const;
    PartnerChangesTable *partnerTable() const { return _table; }

Q_SIGNALS:
    // The charts and the table show the invoices last given.
    void updated();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Rows
    {
        QList<InvoiceModel> invoices;
        std::optional<QList<int>> rows;
    };

    QCoro::Task<void> _summarize(Rows rows);
    QCoro::Task<void> _show(InvoiceSynthesis synthesis, int generation);
    void _applyTheme();
    QCoro::Task<void> _saveImage();

    std::optional<Rows> _pending; // given while hidden, summed when shown
    int _generation = 0;
    InvoiceSynthesis _synthesis;

    QLabel *_title;
    QLabel *_note;
    QLabel *_empty;
    QWidget *_charts;
    QVBoxLayout *_chartsLayout;
    QLabel *_partnerTitle;
    QLabel *_comparison;
    PartnerChangesTable *_table;
    QPushButton *_saveButton;
    QWidget *_trailing;
};
