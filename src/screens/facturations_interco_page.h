#pragma once

#include "backend/invoice_model.h"
#include "backend/search_model.h"
#include "screens/invoice_filter.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class ExtendedFloatingButton;
class FormValidatorBloc;
class LoadStateView;
class MyOutlineTextField;
class MyTable;
class PoliteAnnouncement;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class SynthesisView;
class Transfer;

// The invoice list ("facturations"): every invoice the backend generated, filtered by type and start
// date on request, each row opening its detail; a line sums the list up, and its columns sort on a click
// of their titles. A filter field narrows the loaded list as the user types, without asking the backend.
// From here the user registers traffic, downloads every invoice shown as a PDF file into one folder, and
// exports the list as shown to an Excel workbook.
class FacturationsIntercoPage : public QWidget
{
    Q_OBJECT
public:
    explicit FacturationsIntercoPage(QWidget *parent = nullptr);
    ~FacturationsIntercoPage() override;

    // The invoices the list shows now, in the order shown: those the filter lets through, sorted as the
    // table is.
    QList<InvoiceModel> shownInvoices() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildContent();
    QWidget *_buildSearchRow();
    MyOutlineTextField *_buildFilterField();
    QWidget *_buildNoMatchView();
    void _buildTable();
    // The "Synthèse" toggle and its placement, and the view they show, remembered across runs.
    QWidget *_buildSynthesisButtons();
    void _placeSynthesis();
    static FormValidatorBloc *getSearchBloc(QObject *parent);

    // Starts a load of the list, stopping the one under way; the page shows whichever load was started last.
    QCoro::Task<void> _load(QueryMap criteria);
    // `summary`: the line that sums `invoices` up, and `filter` their index, both made off the UI thread.
    void _showInvoices(QList<InvoiceModel> invoices, const QString &summary, InvoiceFilter filter);
    // Narrows the list to what the filter field holds now.
    void _onFilterChanged(const QString &text);
    void _applyFilter();
    // The table, the views and the buttons for the rows the filter lets through; `announce` says their count.
    void _showShown(bool announce);
    // The summary line of the rows shown: at once without a filter, else summed off the UI thread.
    void _summarizeShown();
    QCoro::Task<void> _sumFiltered();
    void _setSummary(const QString &summary);
    void _clearFilter();
    // The indexes in `_invoices` of the rows shown, in the order shown.
    QList<int> _shownRows() const;
    void _placeButtons();

    void _onChange(const QString &key, const QString &text);
    void _onSearch();
    void _onReload();
    void _showElement(const QString &id);
    void _goToRegister();
    QCoro::Task<void> _down();
    QCoro::Task<void> _exportToExcel();

    SearchModel query;
    FormValidatorBloc *_bloc;
    QList<InvoiceModel> _invoices;
    int _loadGeneration = 0;
    InvoiceFilter _filter;               // over `_invoices`
    QStringList _filterWords;            // what the field holds, as the filter reads it
    std::optional<QList<int>> _matching; // indexes in `_invoices` the filter lets through; none without words
    QString _summaryOfAll;
    int _summaryWanted = 0; // counts the changes of the rows shown, so a summing overtaken by one is dropped
    bool _summing = false;
    std::shared_ptr<Transfer> _loading; // the load under way
    bool _listShown = false; // once a load has shown a list, a load stopped from outside goes back to it

    LoadStateView *_view = nullptr;
    QWidget *_content = nullptr;
    MyOutlineTextField *_typeField = nullptr;
    MyOutlineTextField *_dateField = nullptr;
    QLabel *_summary = nullptr;
    QStackedWidget *_listArea = nullptr;
    QWidget *_emptyState = nullptr;
    QWidget *_noMatch = nullptr;
    MyOutlineTextField *_filterField = nullptr;
    PoliteAnnouncement *_countAnnouncement = nullptr;
    MyTable *_table = nullptr;
    QSplitter *_listSplit = nullptr;
    SynthesisView *_synthesis = nullptr;
    QPushButton *_synthesisButton = nullptr;
    QPushButton *_besideButton = nullptr;
    ExtendedFloatingButton *_uploadButton = nullptr;
    ExtendedFloatingButton *_downloadButton = nullptr;
    ExtendedFloatingButton *_exportButton = nullptr;
};
