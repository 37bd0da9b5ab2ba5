#pragma once

#include "backend/invoice_model.h"
#include "backend/search_model.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class ExtendedFloatingButton;
class FormValidatorBloc;
class LoadStateView;
class MyOutlineTextField;
class MyTable;
class QLabel;
class QStackedWidget;
class Transfer;

// The invoice list ("facturations"): every invoice the backend generated, filtered by type and start
// date on request, each row opening its detail; a line sums the list up, and its columns sort on a click
// of their titles. From here the user registers traffic, downloads every listed invoice as a PDF file
// into one folder, and exports the list as shown to an Excel workbook.
class FacturationsIntercoPage : public QWidget
{
    Q_OBJECT
public:
    explicit FacturationsIntercoPage(QWidget *parent = nullptr);
    ~FacturationsIntercoPage() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildContent();
    QWidget *_buildSearchRow();
    void _buildTable();
    static FormValidatorBloc *getSearchBloc(QObject *parent);

    // Starts a load of the list, stopping the one under way; the page shows whichever load was started last.
    QCoro::Task<void> _load(QueryMap criteria);
    // `summary`: the line that sums `invoices` up, made with them off the UI thread.
    void _showInvoices(QList<InvoiceModel> invoices, const QString &summary);
    void _placeButtons();

    void _onChange(const QString &key, const QString &text);
    void _onSearch();
    void _onReload();
    void _showElement(const QString &id);
    void _goToRegister();
    QCoro::Task<void> _down(QList<InvoiceModel> invoices);
    QCoro::Task<void> _exportToExcel();

    SearchModel query;
    FormValidatorBloc *_bloc;
    QList<InvoiceModel> _invoices;
    int _loadGeneration = 0;
    std::shared_ptr<Transfer> _loading; // the load under way
    bool _listShown = false; // once a load has shown a list, a load stopped from outside goes back to it

    LoadStateView *_view = nullptr;
    QWidget *_content = nullptr;
    MyOutlineTextField *_typeField = nullptr;
    MyOutlineTextField *_dateField = nullptr;
    QLabel *_summary = nullptr;
    QStackedWidget *_listArea = nullptr;
    QWidget *_emptyState = nullptr;
    MyTable *_table = nullptr;
    ExtendedFloatingButton *_uploadButton = nullptr;
    ExtendedFloatingButton *_downloadButton = nullptr;
    ExtendedFloatingButton *_exportButton = nullptr;
};
