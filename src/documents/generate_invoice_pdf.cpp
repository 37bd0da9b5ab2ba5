/*
 * Builds the printed invoice as a tree of layout elements and turns it into PDF file bytes, for
 * one invoice or for many on the thread pool. generate makes the document, loads the logo into it
 * and creates a short-lived view that holds references to that document and the invoice along with
 * the current time. _content stacks the header from build, the traffic table, the total, the
 * payment deadline, the signature and the legal footer, and PdfPageFlow lays them onto pages.
 * fileOf and filesOf run generate and save away from the calling thread.
 */
#include "documents/generate_invoice_pdf.h"

#include "backend/number_text.h"
#include "backend/utils.h"
#include "documents/issuer_settings.h"
#include "documents/pdf/pdf_align.h"
#include "documents/pdf/pdf_box.h"
#include "documents/pdf/pdf_error.h"
#include "documents/pdf/pdf_flex.h"
#include "documents/pdf/pdf_image.h"
#include "documents/pdf/pdf_page_flow.h"
#include "documents/pdf/pdf_table.h"
#include "platform/clock.h"
#include "platform/off_thread.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

// Qt resource path that readLogo opens for each document.
constexpr auto logoResource = ":/assets/vantelco-Logo.png";

// The invoice's document as the bytes of its file.
QByteArray fileBytes(const InvoiceModel &invoice)
{
    // Serializes right after building; the PdfDocument is freed when this expression ends.
    return GenerateInvoicePdf::generate(invoice).save();
}

// One document of a bulk build, or what stopped it. The failure travels as a value: when a mapped
// function throws, QtConcurrent 6.4 drops the results already in the future without freeing them.
struct DocumentFile
{
    QByteArray bytes;
    std::exception_ptr failure;
};

// Catches every exception type, so any failure ends up in the result instead of leaving the mapped
// function.
DocumentFile documentFile(const InvoiceModel &invoice)
{
    try {
        return {fileBytes(invoice), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

constexpr PdfColor black{0xFF000000};
constexpr PdfColor headerBand{0xFFFF9800};
constexpr PdfColor headerText{0xFFFFFFFF};
constexpr PdfColor cellBand{0xFFFFF3E0};
constexpr PdfColor cellText{0xDD000000};
constexpr PdfColor totalLabelText{0x8A000000};

// Point size, weight and colour of each kind of text; only the table header and cell texts use the
// header and cell colours.
constexpr PdfTextStyle body{9, PdfFontWeight::Regular, black};
constexpr PdfTextStyle bodyBold{9, PdfFontWeight::Bold, black};
constexpr PdfTextStyle signatory{11, PdfFontWeight::Regular, black};
constexpr PdfTextStyle footer{6, PdfFontWeight::Regular, black};
constexpr PdfTextStyle tableHeader{9, PdfFontWeight::Bold, headerText};
constexpr PdfTextStyle tableCell{9, PdfFontWeight::Bold, cellText};
constexpr PdfTextStyle totalLabel{10, PdfFontWeight::Bold, totalLabelText};
constexpr PdfTextStyle totalAmount{10, PdfFontWeight::Bold, cellText};

// Padding applies on every side, so a cell's text gets 8 points less than its column's width; a
// cell never falls below 26 points tall, whatever its text.
constexpr double cellPadding = 4;
constexpr double cellMinHeight = 26;

QByteArray readLogo()
{
    // Qt resource path, so a failure here means the logo is not packaged in the build.
    QFile file(QString::fromLatin1(logoResource));
    if (!file.open(QIODevice::ReadOnly))
        throw AssetError(QStringLiteral("Logo not readable: %1").arg(QString::fromLatin1(logoResource)));
    return file.readAll();
}

PdfBoxStyle cellStyle(PdfColor background, Qt::Alignment alignment)
{
    PdfBoxStyle style;
    // fill makes a cell take its column's whole width, so the band colour covers the column even
    // when the text is shorter.
    style.fill = true;
    style.padding = cellPadding;
    style.background = background;
    style.minHeight = cellMinHeight;
    style.alignment = alignment;
    return style;
}

// An inset of 11 (10 padding plus the 1-point border) lies between the frame and the text.
PdfBoxStyle framedStyle()
{
    PdfBoxStyle style;
    style.padding = 10;
    style.borderWidth = 1;
    style.borderColor = black;
    return style;
}

} // namespace

GenerateInvoicePdf::GenerateInvoicePdf(PdfDocument &document, const InvoiceModel &invoice, HPDF_Image logo,
                                       QDateTime today)
    : _document(document), _invoice(invoice), _logo(logo), _today(std::move(today))
{ }

PdfDocument GenerateInvoicePdf::generate(const InvoiceModel &invoice)
{
    PdfDocument document;
    HPDF_Image logo = document.loadPng(readLogo());
    // The view keeps references to document and invoice, so it must not outlive this call; the
    // clock is read once, so the invoice date and the deadline come from the same moment.
    const GenerateInvoicePdf view(document, invoice, logo, Clock::now());
    // Margins are left, top, right, bottom in points around the content on each page.
    PdfPageFlow(document, QMarginsF(16, 24, 16, 24)).addPages(view._content());
    return document;
}

QCoro::Task<QByteArray> GenerateInvoicePdf::fileOf(InvoiceModel invoice)
{
    // QtConcurrent::run takes its own copy of the invoice, and the coroutine's by-value parameter
    // keeps one alive across the suspension.
    const QFuture<QByteArray> building = QtConcurrent::run(fileBytes, invoice);
    co_return co_await OffThread::result(building);
}

QCoro::Task<QList<QByteArray>> GenerateInvoicePdf::filesOf(QList<InvoiceModel> invoices,
                                                           std::function<void(int done)> onProgress)
{
    // Each document is independent of the others (its own writer, logo and fonts), so they are built side
    // by side; the mapping keeps the invoices' order.
    const QFuture<DocumentFile> building = QtConcurrent::mapped(invoices, documentFile);
    // Attached only when a callback is given; the watcher lives in the coroutine frame, so no
    // progress signal reaches the callback after the coroutine ends.
    QFutureWatcher<DocumentFile> progress;
    if (onProgress) {
        QObject::connect(&progress, &QFutureWatcherBase::progressValueChanged, onProgress);
        progress.setFuture(building);
    }
    // Resumes only after every document has finished or failed, because each failure is held as a
    // value and nothing throws inside the mapping.
    const QList<DocumentFile> built = co_await OffThread::results(building);
    QList<QByteArray> files;
    files.reserve(built.size());
    // Checked in invoice order, so the thrown failure belongs to the earliest failing invoice, not
    // to the first one that failed in time; the files already built are dropped.
    for (const DocumentFile &file : built) {
        if (file.failure)
            std::rethrow_exception(file.failure);
        files.append(file.bytes);
    }
    co_return files;
}

PdfElementPtr GenerateInvoicePdf::_text(const QString &text, PdfTextStyle style, Qt::Alignment alignment) const
{
    return std::make_unique<PdfText>(_document, text, style, alignment);
}

PdfElementPtr GenerateInvoicePdf::getValueText(const std::optional<QString> &text) const
{
    // A zero-height space, so an absent field leaves no blank line in the recipient box.
    if (!text)
        return std::make_unique<PdfSpace>(0);
    return _text(*text, body);
}

PdfElements GenerateInvoicePdf::_content() const
{
    // The deadline is derived from the same _today that build prints as the invoice date.
    const QString deadline = Utils::formatDateTime(Utils::futureDate(_today));
    // The zero-width first child gives SpaceAround two items to spread over the row, so the
    // signatory block does not sit at the left margin.
    auto signatureRow = std::make_unique<PdfRow>(PdfRow::MainAxis::SpaceAround);
    signatureRow->add(std::make_unique<PdfSpace>(0)).add(_text(IssuerSettings::signatoryBlock.toString(), signatory));

    // Spaces are vertical gaps in points between the blocks, in printing order top to bottom.
    return makeElements(build(), std::make_unique<PdfSpace>(15), _trafficTable(), _totalRow(),
                        std::make_unique<PdfSpace>(20),
                        std::make_unique<PdfAlign>(
                            _text(QStringLiteral("Date limite de paiement de la présente facture: le  ") + deadline
                                      + QStringLiteral(" à compter de la date de facturati on ci-dessus."),
                                  body, Qt::AlignHCenter),
                            Qt::AlignHCenter),
                        std::make_unique<PdfSpace>(60), std::move(signatureRow), std::make_unique<PdfSpace>(90),
                        std::make_unique<PdfAlign>(
                            _text(IssuerSettings::legalFooter.toString(), footer, Qt::AlignHCenter), Qt::AlignHCenter));
}

PdfElementPtr GenerateInvoicePdf::build() const
{
    const InvoiceModel &invoice = _invoice;
    // Four reference lines, 5 points apart; e.g. mois "03", numero "12", origine "X" give "Facture
    // N° 03/12/X" followed by the fixed suffix.
    auto reference = std::make_unique<PdfColumn>(
        makeElements(_text(QStringLiteral("Facture N° ") + invoice.mois + u'/' + invoice.numero + u'/' + invoice.origine
                               + QStringLiteral("/DF/DG/DM-VANTELCO"),
                           body),
                     _text(QStringLiteral("Liaison : Vantelco - ") + invoice.origine, body),
                     _text(QStringLiteral("Trafic: Téléphone"), body),
                     _text(QStringLiteral("Mois: ") + invoice.mois, body)),
        5);
    // With two children, SpaceBetween puts the reference lines and the place-and-date line at
    // opposite ends of the row.
    auto referenceRow = std::make_unique<PdfRow>(PdfRow::MainAxis::SpaceBetween);
    referenceRow->add(std::move(reference))
        .add(_text(IssuerSettings::city.toString() + QStringLiteral(" le ") + Utils::formatDateTime(_today), body));

    auto addressRow = std::make_unique<PdfRow>(PdfRow::MainAxis::SpaceBetween);
    addressRow->add(std::make_unique<PdfBox>(_text(IssuerSettings::paymentBlock.toString(), body), framedStyle()))
        .add(_recipientBox());

    return std::make_unique<PdfColumn>(makeElements(
        std::make_unique<PdfImage>(_logo, 100), std::make_unique<PdfSpace>(50), std::move(referenceRow),
        std::make_unique<PdfSpace>(40), std::move(addressRow), std::make_unique<PdfSpace>(80),
        std::make_unique<PdfAlign>(_text(QStringLiteral("FACTURE DE TERMINAISON DE TRAFIC VANTELCO"), bodyBold),
                                   Qt::AlignHCenter)));
}

PdfElementPtr GenerateInvoicePdf::_recipientBox() const
{
    PdfElements lines = makeElements(_text(_invoice.service, body));
    const SharedOptional<InvoiceAddressModel> &address = _invoice.address;
    // The partner's name comes first, then the six address fields in the order listed below; with
    // no address all seven are empty spaces and only the service line shows.
    lines.push_back(getValueText(address ? std::optional(address->nompOpInc) : std::nullopt));
    // Pointers to members, so one loop reads each optional field of the same address.
    for (const auto member :
         {&InvoiceAddressModel::adresse, &InvoiceAddressModel::bp, &InvoiceAddressModel::ville,
          &InvoiceAddressModel::nomRue, &InvoiceAddressModel::pays, &InvoiceAddressModel::telephone})
        lines.push_back(getValueText(address ? (*address).*member : std::nullopt));

    PdfBoxStyle style = framedStyle();
    // A fixed outer width of 250 points, so long address lines wrap instead of widening the box.
    style.width = 250;
    return std::make_unique<PdfBox>(std::make_unique<PdfColumn>(std::move(lines)), style);
}

PdfElementPtr GenerateInvoicePdf::_trafficTable() const
{
    const InvoiceModel &invoice = _invoice;
    // Any type other than exactly "call" is printed as SMS traffic.
    const bool call = invoice.type == QLatin1String("call");
    QStringList titles = {QStringLiteral("Réseau Origine"), QStringLiteral("Destination"), QStringLiteral("Service"),
                          QStringLiteral("Période")};
    QStringList values = {invoice.origine, invoice.destination, invoice.service, invoice.mois};
    if (call) {
        titles << QStringLiteral("Nombre Appel") << QStringLiteral("Volume Minutes");
        values << countOrNotAvailable(invoice.nombreCall) << numberOrNotAvailable(invoice.volume);
    } else {
        titles << QStringLiteral("Nombre SMS");
        values << countOrNotAvailable(invoice.nombreSms);
    }
    titles << QStringLiteral("Tarif/") + (call ? QStringLiteral("Minutes") : QStringLiteral("SMS"))
           << QStringLiteral("Devise") << QStringLiteral("Monant dû");
    values << numberOrNotAvailable(invoice.tarif) << invoice.devise << numberOrNotAvailable(invoice.montant);

    // Origin and destination get 100 and 60 points; every other column sizes to its content, e.g.
    // 9 columns for calls (4 + 2 + 3) and 8 for SMS.
    std::vector<PdfTableColumn> columns = {PdfTableColumn::fixed(100), PdfTableColumn::fixed(60)};
    columns.resize(size_t(titles.size()), PdfTableColumn::content());

    PdfTable::Row header;
    PdfTable::Row data;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        header.push_back(
            std::make_unique<PdfBox>(_text(titles.at(i), tableHeader), cellStyle(headerBand, Qt::AlignLeft)));
        // Only the last column, the amount due, is right-aligned in the data row.
        const Qt::Alignment alignment = i == titles.size() - 1 ? Qt::AlignRight : Qt::AlignLeft;
        data.push_back(std::make_unique<PdfBox>(_text(values.at(i), tableCell), cellStyle(cellBand, alignment)));
    }
    std::vector<PdfTable::Row> rows;
    rows.push_back(std::move(header));
    rows.push_back(std::move(data));
    return std::make_unique<PdfTable>(std::move(columns), std::move(rows));
}

PdfElementPtr GenerateInvoicePdf::_totalRow() const
{
    PdfBoxStyle amountStyle = cellStyle(cellBand, Qt::AlignRight);
    amountStyle.width = 90;
    auto row = std::make_unique<PdfRow>();
    // The label uses the same full-width, right-aligned cell style, so its text ends next to the
    // 90-point amount box.
    row->add(std::make_unique<PdfBox>(_text(QStringLiteral("TOTAL EN FAVEUR DE VANTELCO"), totalLabel),
                                      cellStyle(cellBand, Qt::AlignRight)),
             1)
        .add(std::make_unique<PdfBox>(_text(numberOrNotAvailable(_invoice.montant), totalAmount), amountStyle));
    return row;
}
