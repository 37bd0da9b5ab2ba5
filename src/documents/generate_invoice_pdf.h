#pragma once

#include "backend/invoice_model.h"
#include "documents/pdf/pdf_document.h"
#include "documents/pdf/pdf_element.h"
#include "documents/pdf/pdf_text.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>

// The printed termination-traffic invoice that the operator sends a partner for one month and one
// kind of traffic. Every figure is printed as the backend sent it; only the two dates are computed.
class GenerateInvoicePdf
{
public:
    // The invoice's document, not yet serialized (PdfDocument::save gives the file's bytes). Decodes
    // the logo afresh; throws AssetError when it cannot be read or decoded.
    static PdfDocument generate(const InvoiceModel &invoice);

    // The file of the invoice's document, built on the thread pool while the window keeps drawing.
    static QCoro::Task<QByteArray> fileOf(InvoiceModel invoice);
    // The files of every invoice's document, in the invoices' order, built on the thread pool with every
    // core at work. The first failure is thrown and no file is given. `onProgress`, on the calling thread,
    // hears how many are done as they are.
    static QCoro::Task<QList<QByteArray>> filesOf(QList<InvoiceModel> invoices,
                                                  std::function<void(int done)> onProgress = {});

    // The header block: logo, reference lines, place and date, payment and recipient boxes, title.
    PdfElementPtr build() const;

private:
    GenerateInvoicePdf(PdfDocument &document, const InvoiceModel &invoice, HPDF_Image logo, QDateTime today);

    PdfElements _content() const;
    PdfElementPtr _recipientBox() const;
    PdfElementPtr _trafficTable() const;
    PdfElementPtr _totalRow() const;
    PdfElementPtr _text(const QString &text, PdfTextStyle style, Qt::Alignment alignment = Qt::AlignLeft) const;
    // A 9-point line of the value, or an empty element that takes no line when it is absent.
    PdfElementPtr getValueText(const std::optional<QString> &text) const;

    PdfDocument &_document;
    const InvoiceModel &_invoice;
    HPDF_Image _logo;
    QDateTime _today;
};
