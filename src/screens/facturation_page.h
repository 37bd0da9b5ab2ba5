#pragma once

#include "backend/invoice_model.h"

#include <QCoroTask>
#include <QWidget>

class ExtendedFloatingButton;
class LoadStateView;
class MyGrid;
class QLabel;
class QVBoxLayout;

// One invoice ("facturation"), fetched again by its id: its reference, its figures in a two-column grid,
// and "Imprimer", which saves its PDF where the user says.
class FacturationPage : public QWidget
{
    Q_OBJECT
public:
    explicit FacturationPage(QString id, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildContent();
    QCoro::Task<void> _load();
    void _show(const InvoiceModel &invoice);
    QCoro::Task<void> _onPrinter(InvoiceModel invoice);

    QString id;
    std::optional<InvoiceModel> _invoice;
    LoadStateView *_view = nullptr;
    QWidget *_content = nullptr;
    QLabel *_reference = nullptr;
    QLabel *_service = nullptr;
    QVBoxLayout *_gridArea = nullptr;
    MyGrid *_grid = nullptr;
    ExtendedFloatingButton *_printButton = nullptr;
};
