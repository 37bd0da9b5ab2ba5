/*
 * Shows one invoice fetched by id inside a LoadStateView, which switches between loading, an error
 * with retry, and the content. The content is a headline with the invoice's reference and service,
 * a single "Informations" tab, and a grid of information cells. A floating print button generates
 * the invoice's PDF and saves it where the user picks, with a loading dialog over the page
 * meanwhile. An event filter on the content widget keeps that button placed as the content is
 * resized or shown. The coroutines hold QPointer guards, so late replies do nothing once the page
 * is gone.
 */
#include "screens/facturation_page.h"

#include "backend/api.h"
#include "backend/number_text.h"
#include "backend/outcome.h"
#include "components/app_bar.h"
#include "components/extended_floating_button.h"
#include "components/feedback/load_state_view.h"
#include "components/feedback/loading_dialog.h"
#include "components/feedback/message_bar.h"
#include "components/table/my_grid.h"
#include "components/theme.h"
#include "documents/generate_invoice_pdf.h"
#include "documents/generate_pdf.h"
#include "documents/invoice_file_name.h"
#include "navigation/still_shown.h"
#include "platform/log.h"
#include "platform/material_icons.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// This is the left and right margin shared by the header, the tabs and the grid column.
constexpr int sidePadding = 30;

// One information cell: the label as a title above its value, as a list entry without inner padding.
QWidget *infoCell(const QString &label, const QString &value)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("infoCell"));
    // The label doubles as the accessible name, so assistive tools and tests can find a cell by
    // its title.
    cell->setAccessibleName(label);
    auto *title = new QLabel(label);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    auto *subtitle = new QLabel(value);
    subtitle->setObjectName(QStringLiteral("infoValue"));
    subtitle->setAccessibleName(value);
    // The value can be selected and copied with the mouse, but not edited.
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont valueFont = subtitle->font();
    valueFont.setPixelSize(14);
    subtitle->setFont(valueFont);
    QPalette palette = subtitle->palette();
    // Only the value takes the theme's muted colour; the title keeps the default text colour.
    palette.setColor(QPalette::WindowText, Theme::current().onSurfaceVariant);
    subtitle->setPalette(palette);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    return cell;
}

QList<QWidget *> informationCells(const InvoiceModel &invoice)
{
    // Any type other than "call" is shown as SMS: the SMS count and a price per SMS, with no
    // volume cell.
    const bool call = invoice.type == QLatin1String("call");
    QList<QWidget *> cells = {
        infoCell(QStringLiteral("Réseau Origine"), invoice.origine),
        infoCell(QStringLiteral("Destination"), invoice.destination),
        infoCell(QStringLiteral("Service"), invoice.service),
        infoCell(QStringLiteral("Période"), invoice.mois),
        infoCell(QStringLiteral("Nombres ") + (call ? QStringLiteral("Appel") : QStringLiteral("Sms")),
                 countOrNotAvailable(call ? invoice.nombreCall : invoice.nombreSms)),
    };
    // The volume goes right after the count. The order is therefore origin, destination, service,
    // period, count, volume for calls only, rate, currency, amount, address: ten cells for a call,
    // nine otherwise.
    if (call)
        cells.append(infoCell(QStringLiteral("Volume Minutes"), numberOrNotAvailable(invoice.volume)));
    // With no address record, or a record whose adresse is absent, the cell reads N/A.
    const std::optional<QString> adresse = invoice.address ? invoice.address->adresse : std::nullopt;
    cells << infoCell(QStringLiteral("Tarif/") + (call ? QStringLiteral("Minute") : QStringLiteral("Sms")),
                      numberOrNotAvailable(invoice.tarif))
          << infoCell(QStringLiteral("Devise"), invoice.devise)
          << infoCell(QStringLiteral("Monant dû"), numberOrNotAvailable(invoice.montant))
          << infoCell(QStringLiteral("Adresse"), adresse.value_or(QStringLiteral("N/A")));
    return cells;
}

// The invoice's document, saved where the user chooses: the chosen path, or nothing when the user cancels.
QCoro::Task<std::optional<QString>> saveInvoiceDocument(InvoiceModel invoice)
{
    // The name is computed before the invoice is moved into the generator, which leaves it in a
    // moved-from state.
    const QString name = invoiceFileName(invoice);
    const QByteArray bytes = co_await GenerateInvoicePdf::fileOf(std::move(invoice));
    // Generation finishes before the save dialog opens, so a generator error is thrown before any
    // dialog appears.
    co_return co_await GeneratePdf::saveFile(bytes, name);
}

} // namespace

// _buildContent must run before the view is made, because it creates every label that _show later
// fills. _load starts at once and puts the view into its loading state.
FacturationPage::FacturationPage(QString invoiceId, QWidget *parent) : QWidget(parent), id(std::move(invoiceId))
{
    setObjectName(QStringLiteral("facturationPage"));
    setAutoFillBackground(true);
    _view = new LoadStateView(_buildContent(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    _load();
}

QWidget *FacturationPage::_buildContent()
{
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("invoiceContent"));
    // The page watches the content's own events so it can reposition the print button (see
    // eventFilter).
    _content->installEventFilter(this);

    _reference = new QLabel;
    _reference->setObjectName(QStringLiteral("invoiceReference"));
    _reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont referenceFont = _reference->font();
    referenceFont.setPixelSize(24); // the small headline
    _reference->setFont(referenceFont);
    _service = new QLabel;
    _service->setObjectName(QStringLiteral("invoiceService"));
    QFont serviceFont = _service->font();
    serviceFont.setWeight(QFont::DemiBold);
    _service->setFont(serviceFont);
    _service->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 138);"));

    auto *header = new QWidget;
    // The header is fixed at 100 pixels high, and the stretches above and below centre the two
    // labels vertically.
    header->setFixedHeight(100);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 15, 0, 0);
    headerLayout->setSpacing(4);
    headerLayout->addStretch(1);
    headerLayout->addWidget(_reference);
    headerLayout->addWidget(_service);
    headerLayout->addStretch(1);

    auto *tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("invoiceTabs"));
    tabs->setAccessibleName(QStringLiteral("Informations"));
    tabs->addTab(QStringLiteral("Informations"));
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setFocusPolicy(Qt::NoFocus); // one tab: nothing to switch to
    // %1 receives the theme's primary colour, which becomes the underline of the tab. Unselected
    // tabs would get lighter text.
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: rgba(0, 0, 0, 221); padding: 12px 16px;"
                                       " border: none; border-bottom: 2px solid %1; font-weight: 500; }"
                                       "QTabBar::tab:!selected { color: rgba(0, 0, 0, 97); }")
                            .arg(Theme::current().primary.name()));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(sidePadding, 0, sidePadding, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(tabs);
    // _gridArea stays empty until _show adds the information grid. The stretch after it keeps
    // everything at the top.
    _gridArea = new QVBoxLayout;
    _gridArea->setContentsMargins(0, 8, 0, 0);
    column->addLayout(_gridArea);
    column->addStretch(1);

    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("Facture"), _content));
    layout->addLayout(column, 1);

    const Theme &theme = Theme::current();
    // The button is parented to the content but kept out of any layout; placeFloatingButtons
    // positions it from the event filter.
    _printButton = new ExtendedFloatingButton(MaterialIcons::print, QStringLiteral("Imprimer"), theme.primary,
                                              Qt::white, _content);
    _printButton->setObjectName(QStringLiteral("printButton"));
    connect(_printButton, &QPushButton::clicked, this, [this] {
        // Clicks before an invoice has loaded do nothing. _onPrinter takes the invoice by value,
        // so a later reload cannot change the one being printed.
        if (_invoice)
            _onPrinter(*_invoice);
    });
    return _content;
}

bool FacturationPage::eventFilter(QObject *watched, QEvent *event)
{
    // After a Resize or a Show the content's geometry may have changed, so the button is placed
    // again.
    if (watched == _content && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeFloatingButtons(_content, {_printButton});
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> FacturationPage::_load()
{
    QPointer<FacturationPage> self(this);
    _view->showLoading();
    const Outcome<InvoiceModel> invoice = co_await capture(Api::getFacture(id));
    // The page may have been closed while the request ran; none of its members may be touched
    // then.
    if (!self)
        co_return;
    if (invoice.ok())
        _show(*invoice.value);
    else // the network view's retry fetches the invoice again, as the list's reloads the list
        _view->showError(invoice.error, [this] { _load(); });
}

void FacturationPage::_show(const InvoiceModel &invoice)
{
    _invoice = invoice;
    // For mois "03", numero "17" and origine "NET", the headline reads "Facture N° 03/17/NET"
    // followed by the fixed suffix.
    _reference->setText(QStringLiteral("Facture N° ") + invoice.mois + u'/' + invoice.numero + u'/' + invoice.origine
                        + QStringLiteral("/DF/DG/DM-VANTELCO"));
    _reference->setAccessibleName(_reference->text());
    _service->setText(invoice.service);
    _service->setAccessibleName(invoice.service);
    // The grid from an earlier show is deleted first, so a retry never stacks two grids in
    // _gridArea.
    delete _grid;
    _grid = new MyGrid(2, informationCells(invoice));
    _grid->setObjectName(QStringLiteral("informationGrid"));
    _gridArea->addWidget(_grid);
    _view->showContent();
}

QCoro::Task<void> FacturationPage::_onPrinter(InvoiceModel invoice)
{
    QPointer<QWidget> self(this);
    // The loading dialog covers the whole generate-and-save step, including the time the save
    // dialog is open.
    const std::shared_ptr<LoadingDialogController> dialog = showLoadingDialog(this);
    const Outcome<std::optional<QString>> path = co_await capture(saveInvoiceDocument(std::move(invoice)));
    if (!path.ok())
        qCWarning(logError).noquote() << "invoice not printed:" << path.errorText();
    // A failure, a cancel and a closed page all end here. The loading dialog closes first. Only a
    // failure on a page still shown gets the error bar, and a cancel shows nothing.
    if (!path.ok() || !*path.value || !isStillShown(self)) {
        co_await dialog->close();
        if (!path.ok() && isStillShown(self))
            showMessageBar(self, QStringLiteral("Une erreur s'est produite"));
        co_return;
    }
    // On success the saved-file bar, with the chosen path, appears before the loading dialog
    // closes.
    showFileSavedBar(self, **path.value);
    co_await dialog->close();
}
