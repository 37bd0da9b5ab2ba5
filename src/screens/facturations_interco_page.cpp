/*
 * Lists the invoices found by a search, lets the user narrow them with a filter, shows a
 * synthesis, and saves their PDFs or a spreadsheet. The constructor wraps the built content in a
 * LoadStateView and starts _load, which cancels any earlier transfer, awaits loadList (the fetch,
 * then the summary and filter index made on worker threads) and, only if it is still the latest
 * load, hands the result to _showInvoices. Typing in the filter goes through _onFilterChanged and
 * _applyFilter to _showShown, which picks what the list area shows and refreshes the summary,
 * synthesis and announcement. _invoices and _matching, the source row indices the filter lets
 * through, are shared by the table, the synthesis, the summing, the download and the export.
 */
#include "screens/facturations_interco_page.h"

#include "backend/api.h"
#include "backend/errors.h"
#include "backend/outcome.h"
#include "backend/transfer.h"
#include "components/app_bar.h"
#include "components/extended_floating_button.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/load_state_view.h"
#include "components/feedback/loading_dialog.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/polite_announcement.h"
#include "components/feedback/retry_button.h"
#include "components/form/date_input_formatter.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/my_outline_text_field.h"
#include "components/icon_button.h"
#include "components/table/my_table.h"
#include "components/theme.h"
#include "documents/generate_file.h"
#include "documents/generate_invoice_pdf.h"
#include "documents/generate_pdf.h"
#include "documents/invoice_file_name.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "navigation/still_shown.h"
#include "platform/log.h"
#include "platform/material_icons.h"
#include "platform/off_thread.h"
#include "platform/user_settings.h"
#include "screens/invoice_columns.h"
#include "screens/invoice_data_row.h"
#include "screens/invoice_list_export.h"
#include "screens/invoice_list_summary.h"
#include "screens/synthesis/synthesis_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Keys of the search form's two fields; _onSearch sends the same keys as the load's criteria.
const QString typeKey = QStringLiteral("type");
const QString dateKey = QStringLiteral("date");

// Left and right margin shared by the search row, the summary row and the list, so all three line
// up.
constexpr int sidePadding = 16;
// Room given to the table's and the synthesis's setTrailingSpace, for the floating buttons placed
// over the content.
constexpr int floatingButtonsRoom = 80;

// How the synthesis shows: not at all, in place of the table, or beside it.
const QString synthesisKey = QStringLiteral("invoiceList/synthesis");
// Stored under synthesisKey. Any other stored value, such as the "hidden" that remember writes, or
// no value at all, leaves both synthesis buttons unchecked at start.
const QString synthesisInstead = QStringLiteral("instead");
const QString synthesisBeside = QStringLiteral("beside");

// An absent key or a value holding another alternative of the variant both give an empty QString,
// so the criteria always get a string.
QString textOf(const FormValues &values, const QString &key)
{
    const FormValue value = values.value(key);
    const QString *text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

// The invoices' documents with their file names (without ".pdf", which the saving appends again).
struct InvoiceDocuments
{
    // Same length and order as names: index i of each belongs to the same invoice of the list
    // passed in.
    QList<QByteArray> documents;
    QStringList names;
};

// Every document is built before anything is saved: a failure saves none of them. The dialog counts them
// as they are made ("3 / 12"), after what they are when it is not the whole list ("12 factures filtrées · 3 / 12").
QCoro::Task<InvoiceDocuments> buildDocuments(QList<InvoiceModel> invoices, QString what,
                                             std::shared_ptr<LoadingDialogController> dialog)
{
    // The names are taken first because the invoices are moved into filesOf below and are not
    // usable after that.
    InvoiceDocuments built;
    built.names.reserve(invoices.size());
    for (const InvoiceModel &invoice : std::as_const(invoices))
        built.names.append(invoiceFileName(invoice).chopped(4));
    // With 12 invoices and an empty what, the dialog reads "0 / 12" first, then each count filesOf
    // reports, up to "12 / 12".
    const qsizetype total = invoices.size();
    const QString before = what.isEmpty() ? QString() : what + QStringLiteral(" · ");
    // The lambda holds its own copy of the dialog's shared_ptr, so the controller stays alive for
    // as long as filesOf keeps the callback.
    const std::function<void(int)> count = [dialog, total, before](int done) {
        dialog->setProgressText(before + QStringLiteral("%1 / %2").arg(done).arg(total));
    };
    // Sets the text before the first document is made, so the dialog never starts without a count.
    count(0);
    built.documents = co_await GenerateInvoicePdf::filesOf(std::move(invoices), count);
    co_return built;
}

// A loaded list, the line that sums it up and its filter's index, all made off the UI thread.
struct LoadedList
{
    QList<InvoiceModel> invoices;
    QString summary;
    InvoiceFilter filter;
};

// A plain function gives QtConcurrent::run something to call with the list, producing the filter's
// index.
InvoiceFilter filterOf(const QList<InvoiceModel> &invoices)
{
    return InvoiceFilter(invoices);
}

// The transfer reaches the download itself, so cancelling it in _load or in the destructor stops
// this fetch.
QCoro::Task<LoadedList> loadList(QueryMap criteria, std::shared_ptr<Transfer> transfer)
{
    QList<InvoiceModel> invoices = co_await Api::getFactures(std::move(criteria), std::move(transfer));
    // Both read every invoice: for a long list two workers sum and index them while the window draws.
    const QFuture<QString> summing = QtConcurrent::run(invoiceListSummary, invoices);
    const QFuture<InvoiceFilter> indexing = QtConcurrent::run(filterOf, invoices);
    // Both workers already run; awaiting the summary first costs nothing, because the index keeps
    // building meanwhile and the wait is the longer of the two.
    QString summary = co_await OffThread::result(summing);
    InvoiceFilter filter = co_await OffThread::result(indexing);
    co_return LoadedList{std::move(invoices), std::move(summary), std::move(filter)};
}

} // namespace

// The bloc is made in the initializer list, before _buildContent, whose field callbacks pass their
// text to it.
FacturationsIntercoPage::FacturationsIntercoPage(QWidget *parent) : QWidget(parent), _bloc(getSearchBloc(this))
{
    setObjectName(QStringLiteral("facturationsIntercoPage"));
    setAutoFillBackground(true);
    // LoadStateView switches between the spinner, the content and an error screen; the content
    // must exist before it is wrapped.
    _view = new LoadStateView(_buildContent(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    // The task is not awaited: the constructor returns at the load's first suspension, and _load's
    // QPointer check covers a page destroyed before the load ends.
    _load(query.toMap());
}

FacturationsIntercoPage::~FacturationsIntercoPage()
{
    // Nobody will show it: the download and its decoding stop.
    if (_loading)
        _loading->cancel();
    // Disposed here, after the load is cancelled, so nothing on the page uses the bloc afterwards.
    _bloc->dispose();
}

// Both fields start as empty texts.
FormValidatorBloc *FacturationsIntercoPage::getSearchBloc(QObject *parent)
{
    // Neither field is required nor checked: a search sends whatever was typed.
    return new FormValidatorBloc({{typeKey, ValidatorField(QString())}, {dateKey, ValidatorField(QString())}}, parent);
}

QWidget *FacturationsIntercoPage::_buildContent()
{
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("invoiceListContent"));
    // Lets eventFilter move the floating buttons each time the content is resized or shown.
    _content->installEventFilter(this);

    _emptyState = new EmptyStateScreen;
    _buildTable();
    _listArea = new QStackedWidget;
    // The first widget added is what the stack shows until _showShown picks one; _showShown
    // chooses by widget, not by index.
    _listArea->addWidget(_emptyState);
    _listArea->addWidget(_buildNoMatchView());
    _listArea->addWidget(_table);
    // A child of the content; _showShown uses it to say the row count when a filter changes what
    // is shown.
    _countAnnouncement = new PoliteAnnouncement(_content);

    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The page is a list root: its app bar never shows a back arrow.
    layout->addWidget(new AppBar(QStringLiteral("Listes des factures"), _content, AppBar::BackArrow::Never));
    layout->addWidget(_buildSearchRow());
    // The summary line, and at its end how the list is shown: the search row has no room left on a laptop.
    _summary = new QLabel;
    _summary->setObjectName(QStringLiteral("invoiceSummary"));
    _summary->setContentsMargins(4, 0, 0, 0);
    _summary->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-weight: 500; }").arg(Theme::current().onSurfaceVariant.name()));
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setContentsMargins(sidePadding, 0, sidePadding, 8);
    summaryRow->addWidget(_summary, 1, Qt::AlignVCenter);
    summaryRow->addWidget(_buildSynthesisButtons(), 0, Qt::AlignVCenter);
    layout->addLayout(summaryRow);
    // Made after _buildSynthesisButtons, which is why the buttons' initial state is set before
    // their toggled signals are connected.
    _synthesis = new SynthesisView;
    _synthesis->setTrailingSpace(floatingButtonsRoom);
    _listSplit = new QSplitter;
    // Neither pane can be dragged down to nothing when both show side by side.
    _listSplit->setChildrenCollapsible(false);
    _listSplit->addWidget(_listArea);
    _listSplit->addWidget(_synthesis);
    auto *list = new QHBoxLayout;
    list->setContentsMargins(sidePadding, 0, sidePadding, 0);
    list->addWidget(_listSplit);
    layout->addLayout(list, 1);
    // Applies the saved choice now that the buttons, the list area and the synthesis all exist.
    _placeSynthesis();
    // Tab goes from the search row's last control to the list, which was made before the row: its column titles
    // (where the keyboard sorts), then its rows, then the synthesis beside them.
    setTabOrder(_content->findChild<QToolButton *>(QStringLiteral("reloadButton")), _filterField);
    // The search row's last control comes before _filterField, then both synthesis buttons, which
    // sit in the summary row below.
    setTabOrder(_filterField, _synthesisButton);
    setTabOrder(_synthesisButton, _besideButton);
    setTabOrder(_besideButton, _table->horizontalHeader());
    setTabOrder(_table->horizontalHeader(), _table);
    setTabOrder(_table, _synthesis);
    // Ctrl+F, as in any list of a desktop application: wherever the focus is on the page.
    auto *find = new QShortcut(QKeySequence::Find, _content, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Selecting all makes what is typed next replace the old filter instead of adding to it.
    connect(find, &QShortcut::activated, this, [this] {
        _filterField->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        _filterField->lineEdit()->selectAll();
    });

    const Theme &theme = Theme::current();
    // Each floating button is a child of the content, so _placeButtons can place them over it.
    _uploadButton = new ExtendedFloatingButton(MaterialIcons::gMobiledata, QStringLiteral("Upload un fichier"),
                                               theme.primaryContainer, theme.onPrimaryContainer, _content);
    _uploadButton->setObjectName(QStringLiteral("uploadButton"));
    // Upload leads to the register route.
    connect(_uploadButton, &QPushButton::clicked, this, &FacturationsIntercoPage::_goToRegister);
    _downloadButton = new ExtendedFloatingButton(MaterialIcons::download, QStringLiteral("Telecharger les factures"),
                                                 QColor(0xFF40C4FF), QColor(0xFF00344A), _content);
    _downloadButton->setObjectName(QStringLiteral("downloadButton"));
    // _down and _exportToExcel are coroutines: a click starts one and it runs on by itself until
    // it finishes.
    connect(_downloadButton, &QPushButton::clicked, this, &FacturationsIntercoPage::_down);
    _exportButton = new ExtendedFloatingButton(MaterialIcons::tableChart, QStringLiteral("Exporter (Excel)"),
                                               QColor(0xFFB9F6CA), QColor(0xFF00391A), _content);
    _exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(_exportButton, &QPushButton::clicked, this, &FacturationsIntercoPage::_exportToExcel);
    return _content;
}

QWidget *FacturationsIntercoPage::_buildSearchRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("searchRow"));
    // Each keystroke only updates the bloc through _onChange; nothing is searched until Enter or
    // the button.
    _typeField = new MyOutlineTextField(
        QString(), QStringLiteral("Type de facture"), [this](const QString &text) { _onChange(typeKey, text); },
        MaterialIcons::voicemail);
    _typeField->setObjectName(QStringLiteral("typeField"));
    _typeField->setFixedWidth(250);
    MyOutlineTextFieldOptions dateOptions;
    // The date field is shaped as typed by DateInputFormatter, and its hint shows the empty mask,
    // so the expected format is visible before typing.
    dateOptions.inputFormatters = {DateInputFormatter()};
    dateOptions.hintText = DateInputFormatter::emptyMask.toString();
    _dateField = new MyOutlineTextField(
        QString(), QStringLiteral("Date de Debut"), [this](const QString &text) { _onChange(dateKey, text); },
        MaterialIcons::calendarToday, dateOptions);
    _dateField->setObjectName(QStringLiteral("dateField"));
    _dateField->setFixedWidth(200);
    // Enter in either field searches, as the button would.
    connect(_typeField->lineEdit(), &QLineEdit::returnPressed, this, &FacturationsIntercoPage::_onSearch);
    connect(_dateField->lineEdit(), &QLineEdit::returnPressed, this, &FacturationsIntercoPage::_onSearch);

    const Theme &theme = Theme::current();
    auto *search = new QPushButton(QStringLiteral("rechercher"));
    search->setObjectName(QStringLiteral("searchButton"));
    search->setAccessibleName(search->text());
    search->setCursor(Qt::PointingHandCursor);
    search->setFixedSize(200, 40);
    // A radius of 20 on a height of 40 gives the button round ends; hover and focus darken the
    // background by a factor of 106, pressing by 112.
    search->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                         " font-weight: 500; }"
                                         "QPushButton:hover, QPushButton:focus { background: %3; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(theme.secondaryContainer.name(), theme.onSecondaryContainer.name(),
                                   theme.secondaryContainer.darker(106).name(),
                                   theme.secondaryContainer.darker(112).name()));
    connect(search, &QPushButton::clicked, this, &FacturationsIntercoPage::_onSearch);

    QToolButton *reload = makeIconButton({.glyph = MaterialIcons::refresh,
                                          .color = theme.onSurfaceVariant,
                                          .text = QStringLiteral("Actualiser"),
                                          .side = 40});
    reload->setObjectName(QStringLiteral("reloadButton"));
    // Reload runs the page's own query again, not what the search fields hold.
    connect(reload, &QToolButton::clicked, this, &FacturationsIntercoPage::_onReload);

    // The search fields never show an error line, so everything lines up on the fields' middle.
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(sidePadding, 8, sidePadding, 8);
    layout->setSpacing(12);
    layout->addWidget(_typeField, 0, Qt::AlignVCenter);
    layout->addWidget(_dateField, 0, Qt::AlignVCenter);
    layout->addWidget(search, 0, Qt::AlignVCenter);
    // Extra spacing of 20 minus the layout's spacing, 8 with spacing 12, widens the gap before
    // reload and before the filter.
    layout->addSpacing(20 - layout->spacing());
    layout->addWidget(reload, 0, Qt::AlignVCenter);
    layout->addSpacing(20 - layout->spacing());
    layout->addWidget(_buildFilterField(), 0, Qt::AlignVCenter);
    // The stretch keeps every control on the left; a wider window only adds empty space after the
    // filter.
    layout->addStretch(1);
    return row;
}

MyOutlineTextField *FacturationsIntercoPage::_buildFilterField()
{
    const QString label = QStringLiteral("Filtrer la liste");
    // Each change of the text goes to _onFilterChanged, which filters the rows already loaded
    // without any new fetch.
    _filterField = new MyOutlineTextField(QString(), label, [this](const QString &text) { _onFilterChanged(text); },
                                          MaterialIcons::search, {.hintText = label});
    _filterField->setObjectName(QStringLiteral("filterField"));
    _filterField->setFixedWidth(250);
    _filterField->lineEdit()->setClearButtonEnabled(true);
    // Escape empties the field; an empty field leaves Escape to whoever else wants it.
    _filterField->lineEdit()->installEventFilter(this);
    return _filterField;
}

QWidget *FacturationsIntercoPage::_buildNoMatchView()
{
    auto *clear = new RetryButton(QStringLiteral("Effacer le filtre"));
    clear->setObjectName(QStringLiteral("clearFilterButton"));
    clear->setAccessibleName(clear->text());
    // After clearing, the focus goes back to the filter field so the user can type a new filter at
    // once.
    connect(clear, &QPushButton::clicked, this, [this] {
        _clearFilter();
        _filterField->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    // Shown by _showShown only when invoices are loaded but the filter lets none of them through.
    _noMatch = new ErrorScreenBase({.image = QStringLiteral("assets/empty_states.png"),
                                    .imageWidth = 192,
                                    .title = QStringLiteral("Aucune facture ne correspond au filtre"),
                                    .titleSize = 16,
                                    .description = QStringLiteral("Effacez le filtre pour revoir toute la liste."),
                                    .action = clear});
    _noMatch->setObjectName(QStringLiteral("noMatchView"));
    return _noMatch;
}

QWidget *FacturationsIntercoPage::_buildSynthesisButtons()
{
    const Theme &theme = Theme::current();
    const QString style = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                         " border-radius: 14px; padding: 0 14px; min-height: 28px; font-weight: 500; }"
                                         "QPushButton:checked { background: %3; color: %4; border-color: %3; }"
                                         "QPushButton:focus { border: 2px solid %5; }")
                              .arg(theme.onSurfaceVariant.name(), theme.outline.name(), theme.secondaryContainer.name(),
                                   theme.onSecondaryContainer.name(), theme.primary.name());
    // Read once when the buttons are built; later changes are written by remember.
    const QString shown = userSettings().value(synthesisKey).toString();
    _synthesisButton = new QPushButton(QStringLiteral("Synthèse"));
    _besideButton = new QPushButton(QStringLiteral("À côté du tableau"));
    for (QPushButton *button : {_synthesisButton, _besideButton}) {
        button->setCheckable(true);
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(style);
    }
    _synthesisButton->setObjectName(QStringLiteral("synthesisButton"));
    // Checked before the signals are connected, so restoring the saved state neither writes it
    // back nor calls _placeSynthesis before _listArea and _synthesis exist.
    _synthesisButton->setChecked(shown == synthesisInstead || shown == synthesisBeside);
    _besideButton->setObjectName(QStringLiteral("synthesisBesideButton"));
    _besideButton->setChecked(shown == synthesisBeside);
    // Synthesis checked with beside unchecked stores "instead"; both checked stores "beside";
    // synthesis unchecked stores "hidden" whatever beside holds.
    const auto remember = [this] {
        userSettings().setValue(synthesisKey, !_synthesisButton->isChecked() ? QStringLiteral("hidden")
                                              : _besideButton->isChecked()   ? synthesisBeside
                                                                             : synthesisInstead);
        _placeSynthesis();
    };
    connect(_synthesisButton, &QPushButton::toggled, this, remember);
    connect(_besideButton, &QPushButton::toggled, this, remember);

    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_synthesisButton);
    layout->addWidget(_besideButton);
    return buttons;
}

// Hidden: list only, beside button hidden. Instead: synthesis only. Beside: both. The beside
// button keeps its check while hidden, so turning the synthesis back on brings back the last
// choice.
void FacturationsIntercoPage::_placeSynthesis()
{
    const bool shown = _synthesisButton->isChecked();
    _besideButton->setVisible(shown);
    _listArea->setVisible(!shown || _besideButton->isChecked());
    _synthesis->setVisible(shown);
}

void FacturationsIntercoPage::_buildTable()
{
    // The header is a single row; titles come from InvoiceColumns in column order, so column
    // indices here match InvoiceColumns::value.
    _table = new MyTable;
    _table->setObjectName(QStringLiteral("invoiceTable"));
    _table->setAccessibleName(QStringLiteral("Listes des factures"));
    MyTableRow header;
    header.height = 36;
    header.decoration = QBrush(QColor(0xFFF9F9F9));
    for (const QString &title : InvoiceColumns::tableTitles())
        header.children.append(MyTableCell{title, {}, {}});
    _table->setHeaderRow(header);
    // Sorting reads the invoices themselves: numbers as numbers, absent figures last.
    _table->setSortValues([this](int row, int column) { return InvoiceColumns::value(_invoices.at(row), column); });
    _table->setHeaderTextStyle(TextStyle{.pixelSize = {}, .weight = QFont::DemiBold, .color = QColor(0xFF7D7D7D)});
    _table->setRowTextStyle(TextStyle{.pixelSize = {}, .weight = {}, .color = QColor::fromRgba(0xDD000000)});
    _table->setRowHeight(46);
    _table->setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The first two columns are 180 and 140 pixels wide; all other columns share the remaining
    // width.
    _table->setColumnWidths({{0, TableColumnWidth::fixed(180)}, {1, TableColumnWidth::fixed(140)}},
                            TableColumnWidth::flex());
    _table->setTrailingSpace(floatingButtonsRoom);
}

bool FacturationsIntercoPage::eventFilter(QObject *watched, QEvent *event)
{
    // The floating buttons follow the content's size, on every resize and when it first shows.
    if (watched == _content && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        _placeButtons();
    // The content hears of its children before the field is made.
    if (_filterField && watched == _filterField->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !_filterField->lineEdit()->text().isEmpty()) {
        _clearFilter();
        // Returning true consumes this Escape; with an empty field it is passed on unhandled.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FacturationsIntercoPage::_placeButtons()
{
    placeFloatingButtons(_content, {_uploadButton, _downloadButton, _exportButton});
}

// Each call supersedes the previous one: its generation number is the only one whose result
// reaches the page.
QCoro::Task<void> FacturationsIntercoPage::_load(QueryMap criteria)
{
    QPointer<FacturationsIntercoPage> self(this);
    const int generation = ++_loadGeneration;
    // A superseded load would only be ignored: it stops instead, its download and its decoding.
    if (_loading)
        _loading->cancel();
    // The new transfer is kept so the next load or the destructor can cancel it.
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    _loading = transfer;
    // Download progress goes straight to the view while it shows the spinner.
    connect(transfer.get(), &Transfer::progressed, _view, &LoadStateView::showArrived);
    _view->showLoading();
    // capture turns a thrown error into an Outcome, so failure takes the same path back as
    // success.
    Outcome<LoadedList> loaded = co_await capture(loadList(std::move(criteria), transfer));
    if (!self || generation != _loadGeneration)
        co_return; // gone, or a later load decides what the page shows
    // Reached only by the current load, so an older load never drops a newer load's transfer.
    _loading.reset();
    if (loaded.ok())
        _showInvoices(std::move(loaded.value->invoices), loaded.value->summary, std::move(loaded.value->filter));
    else if (loaded.errorAs<TransferCancelled>() && _listShown)
        _view->showContent(); // a newer list stopped this load (another page's): the list as it was
    else
        _view->showError(loaded.error, [this] { _onReload(); });
}

void FacturationsIntercoPage::_showInvoices(QList<InvoiceModel> invoices, const QString &summary, InvoiceFilter filter)
{
    // The old list and index go to OffThread::release instead of being destroyed here, in the
    // middle of the swap.
    OffThread::release(std::exchange(_invoices, std::move(invoices)));
    OffThread::release(std::exchange(_filter, std::move(filter)));
    _summaryOfAll = summary;
    // Rows are built as they come into view: a list of a hundred thousand invoices does not also hold
    // a row of cells for each.
    _table->setRows(int(_invoices.size()), [this](int index) -> MyTableRow {
        const InvoiceModel &invoice = _invoices.at(index);
        // The click handler captures the invoice's id, not its row, and navigates with it.
        return InvoiceDataRow(invoice, [this, id = invoice.id] { _showElement(id); });
    });
    // What was typed stays and narrows the new list as it did the last one.
    _matching.reset();
    if (!_filterWords.isEmpty()) {
        _matching = _filter.matching(_filterWords);
        _table->setRowFilter(_matching);
    }
    // A new list is announced only when a filter narrows it; without one the load itself says
    // nothing.
    _showShown(_matching.has_value());
    // From now on a cancelled load can fall back to this list instead of an error screen.
    _listShown = true;
    _view->showContent();
    _placeButtons();
}

void FacturationsIntercoPage::_onFilterChanged(const QString &text)
{
    // Only a change in the words reaches the filter: text that gives the same words keeps the
    // current rows.
    QStringList words = InvoiceFilter::words(text);
    if (words == _filterWords)
        return; // a space more or a letter's case: the same rows
    _filterWords = std::move(words);
    _applyFilter();
}

void FacturationsIntercoPage::_applyFilter()
{
    // No words means no filter at all: nullopt shows every row, unlike an empty match list that
    // shows none.
    if (_filterWords.isEmpty())
        _matching.reset();
    else
        _matching = _filter.matching(_filterWords);
    _table->setRowFilter(_matching);
    _showShown(true);
}

void FacturationsIntercoPage::_clearFilter()
{
    // Only the text is cleared here; the field's change callback, _onFilterChanged, then empties
    // the words and shows every row.
    _filterField->lineEdit()->clear();
}

void FacturationsIntercoPage::_showShown(bool announce)
{
    // 100 invoices with a filter matching none give shown 0: no-match view, download and export
    // hidden, summary still shown. No invoices gives the empty state and no summary line.
    const qsizetype shown = _matching ? _matching->size() : _invoices.size();
    _listArea->setCurrentWidget(_invoices.isEmpty() ? _emptyState
                                : shown == 0        ? _noMatch
                                                    : static_cast<QWidget *>(_table));
    _downloadButton->setVisible(shown > 0);
    _exportButton->setVisible(shown > 0);
    _summary->setVisible(!_invoices.isEmpty());
    _summarizeShown();
    // The synthesis sums up what the table shows, filter included; the sort changes no sum.
    _synthesis->setInvoices(_invoices, _matching);
    // A filtered count also names the total, for example 3 of 100; an unfiltered count names only
    // the number.
    if (announce && !_invoices.isEmpty())
        _countAnnouncement->say(
            invoiceCountText(shown, _matching ? std::optional<qsizetype>(_invoices.size()) : std::nullopt));
}

// The counter marks each request, so a summing already running can tell that its result is out of
// date.
void FacturationsIntercoPage::_summarizeShown()
{
    ++_summaryWanted;
    // The whole list's summary was made when it loaded, so no summing is needed.
    if (!_matching)
        _setSummary(_summaryOfAll);
    else if (!_summing)
        _sumFiltered();
}

// While it runs, _summarizeShown only raises the counter; this loop sees that and sums again with
// the latest rows.
QCoro::Task<void> FacturationsIntercoPage::_sumFiltered()
{
    // One summing at a time: the rows typed past meanwhile are never summed, only the latest.
    QPointer<FacturationsIntercoPage> self(this);
    _summing = true;
    // If the filter is cleared meanwhile the loop ends without a result, since _summarizeShown has
    // already shown the whole list's summary.
    while (_matching) {
        const int wanted = _summaryWanted;
        // QtConcurrent::run works on copies of the list and the rows, so a new load or filter
        // meanwhile leaves this summing unchanged.
        const QFuture<QString> summing = QtConcurrent::run(filteredInvoiceListSummary, _invoices, *_matching);
        const QString summary = co_await OffThread::result(summing);
        if (!self)
            co_return;
        // Requested 5, and the user typed once more while summing: the counter is 6, the result is
        // dropped, the loop sums again.
        if (wanted == _summaryWanted) {
            _setSummary(summary);
            break;
        }
    }
    _summing = false;
}

void FacturationsIntercoPage::_setSummary(const QString &summary)
{
    _summary->setText(summary);
    // The line is no Tab stop: the list says it when the keyboard enters it.
    _table->setAccessibleDescription(summary);
}

// Table rows in display order, after sort and filter, each mapped back to its index in _invoices.
QList<int> FacturationsIntercoPage::_shownRows() const
{
    const int count = _table->model()->rowCount();
    QList<int> rows;
    rows.reserve(count);
    for (int shown = 0; shown < count; ++shown)
        rows.append(_table->sourceRow(shown));
    return rows;
}

QList<InvoiceModel> FacturationsIntercoPage::shownInvoices() const
{
    QList<InvoiceModel> shown;
    const QList<int> rows = _shownRows();
    shown.reserve(rows.size());
    for (const int row : rows)
        shown.append(_invoices.at(row));
    return shown;
}

void FacturationsIntercoPage::_onChange(const QString &key, const QString &text)
{
    _bloc->changeValue(key, text);
}

// Ignored while the bloc says a search is loading.
void FacturationsIntercoPage::_onSearch()
{
    if (_bloc->data().isLoading)
        return;
    _bloc->validate();
    _bloc->setLoadingStatus(true);
    // Exactly what was typed, untouched fields as empty texts, a date as its mask shows it.
    const FormValues values = _bloc->getFormValues();
    // The same keys as the form's fields.
    _load({{typeKey, textOf(values, typeKey)}, {dateKey, textOf(values, dateKey)}});
    // The page's own spinner shows the running load.
    _bloc->setLoadingStatus(false);
}

void FacturationsIntercoPage::_onReload()
{
    _load(query.toMap());
}

// The invoice page is reached by this invoice's id.
void FacturationsIntercoPage::_showElement(const QString &id)
{
    NavigationService::navigate(RouteNames::invoice, id);
}

void FacturationsIntercoPage::_goToRegister()
{
    NavigationService::navigate(RouteNames::registerTraffic);
}

QCoro::Task<void> FacturationsIntercoPage::_down()
{
    // Everything after a co_await must go through self: the page may be closed while the dialog
    // shows.
    QPointer<QWidget> self(this);
    // Every invoice listed, in the list's given order; with a filter, those it lets through.
    QList<InvoiceModel> invoices = _invoices;
    QString what;
    if (_matching) {
        invoices.clear();
        for (const int row : std::as_const(*_matching))
            invoices.append(_invoices.at(row));
        // Only a filtered download names what it covers in the dialog's text.
        what = filteredInvoicesText(invoices.size());
    }
    const std::shared_ptr<LoadingDialogController> dialog = showLoadingDialog(this);
    std::optional<QString> message;
    const Outcome<InvoiceDocuments> built = co_await capture(buildDocuments(invoices, what, dialog));
    if (!built.ok()) {
        qCWarning(logError).noquote() << "invoice document not built:" << built.errorText();
        message = QStringLiteral("Une erreur s'est produite");
    } else if (!invoices.isEmpty()) {
        const Outcome<std::optional<QString>> folder =
            co_await capture(GeneratePdf::saveMultipleFiles(built.value->documents, built.value->names));
        if (!folder.ok()) {
            qCWarning(logError).noquote() << "bulk download:" << folder.errorText();
        } else {
            // Logs the folder, or "null" when the saving returned none.
            qCDebug(logPath).noquote() << folder.value->value_or(QStringLiteral("null"));
            // Without a folder no message is set, so no bar is shown.
            if (*folder.value)
                message = QStringLiteral("Votre fichier a bien été enregistré");
        }
    }
    // The dialog closes before any message shows, and the message shows only on a page still
    // shown.
    co_await dialog->close();
    if (message && isStillShown(self))
        showMessageBar(self, *message);
}

QCoro::Task<void> FacturationsIntercoPage::_exportToExcel()
{
    QPointer<QWidget> self(this);
    // What is shown now, in the order shown: a load finishing meanwhile does not change the export.
    const QList<InvoiceModel> invoices = _invoices;
    // The table's current order, sort and filter included, so the spreadsheet matches what is on
    // screen.
    const QList<int> order = _shownRows();
    // The count names a filtered export both in the dialog and in the file name; an unfiltered one
    // has neither.
    const std::optional<qsizetype> filtered = _matching ? std::optional<qsizetype>(order.size()) : std::nullopt;
    const std::shared_ptr<LoadingDialogController> dialog = showLoadingDialog(this);
    if (filtered)
        dialog->setProgressText(filteredInvoicesText(*filtered));
    std::optional<QString> path;
    bool failed = false;
    // Any std::exception from building or saving the workbook ends up in the same failure message.
    try {
        const QByteArray workbook = co_await invoiceListWorkbook(invoices, order);
        path = co_await GenerateFile::saveSpreadsheet(workbook, invoiceListWorkbookName(filtered));
    } catch (const std::exception &error) {
        qCWarning(logError) << "invoice list not exported:" << error.what();
        failed = true;
    }
    co_await dialog->close();
    // Neither message is shown once the page is gone.
    if (!isStillShown(self))
        co_return;
    if (failed)
        showMessageBar(self, QStringLiteral("Le fichier n'a pas pu être enregistré"));
    else if (path)
        showFileSavedBar(self, *path);
}
