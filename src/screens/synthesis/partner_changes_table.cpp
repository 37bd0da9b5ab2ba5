/*
 * Shows a list of partner changes as a table whose height grows with its rows, so the page scrolls
 * instead of the table. setChanges keeps the list in _changes and builds one display row per
 * entry, in the same order. The sort callback reads _changes by row index, so each column sorts on
 * raw numbers, and a cell's French text is only for display. Theme colours are applied at
 * construction. A palette change applies them again and rebuilds the rows, because some badge
 * colours come from the theme.
 */
#include "screens/synthesis/partner_changes_table.h"

#include "components/theme.h"

#include <QEvent>
#include <QHeaderView>

namespace {

// The order must match the header titles and the cells built in setChanges, because the sort
// callback switches on these values and treats Trend as its default case.
enum Column { Partner, Devise, Amount, Previous, Change, Trend };

// A figure of the table: French digits without the currency, which has its own column; a dash when the
// partner was not billed that month.
QString figureText(const std::optional<double> &amount)
{
    // An absent amount is shown as a dash, never as "0,00".
    return amount ? InvoiceSynthesis::amountText(*amount, QString()) : QStringLiteral("—");
}

SortValue figureValue(const std::optional<double> &amount)
{
    // An absent amount gives an empty SortValue rather than 0, so a month without billing is not
    // sorted as a real zero amount.
    return amount ? SortValue(*amount) : SortValue();
}

} // namespace

PartnerChangesTable::PartnerChangesTable(QWidget *parent) : MyTable(parent)
{
    setObjectName(QStringLiteral("partnerTable"));
    setAccessibleName(QStringLiteral("Par partenaire"));
    MyTableRow header;
    header.height = 36;
    for (const QString &title : {QStringLiteral("Partenaire"), QStringLiteral("Devise"), QStringLiteral("Montant"),
                                 QStringLiteral("Mois précédent"), QStringLiteral("Évolution"),
                                 QStringLiteral("Tendance")})
        header.children.append(MyTableCell{title, {}, {}});
    setHeaderRow(header);
    // `row` indexes _changes, so the sort only works while the rows keep the order of that list.
    // Sorting on numbers puts "9 000,00" below "10 000,00", which a text sort would not.
    setSortValues([this](int row, int column) -> SortValue {
        const InvoiceSynthesis::PartnerChange &change = _changes.at(row);
        switch (column) {
        case Partner:
            return change.partner;
        case Devise:
            return change.devise;
        case Amount:
            return figureValue(change.amount);
        case Previous:
            return figureValue(change.previous);
        case Change:
            return change.percent ? SortValue(*change.percent) : SortValue();
        default:
            // A row with no mark gives an empty value, so it does not sort as an empty word.
            return change.mark == InvoiceSynthesis::Mark::None ? SortValue() : SortValue(markWord(change.mark));
        }
    });
    setRowHeight(40);
    setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnWidths({{Partner, TableColumnWidth::flex(2)}, {Devise, TableColumnWidth::fixed(80)}},
                    TableColumnWidth::flex());
    // The page scrolls, not the table: it is as tall as its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _applyTheme();
    _fitHeight();
}

void PartnerChangesTable::setChanges(QList<InvoiceSynthesis::PartnerChange> changes)
{
    // This is stored before the rows are built, because the sort callback may read it once setRows
    // runs.
    _changes = std::move(changes);
    QList<MyTableRow> rows;
    rows.reserve(_changes.size());
    for (const InvoiceSynthesis::PartnerChange &change : std::as_const(_changes)) {
        MyTableRow row;
        const QString word = markWord(change.mark);
        row.children = {
            MyTableCell{change.partner, TextStyle{.pixelSize = {}, .weight = QFont::DemiBold, .color = {}}, {}},
            MyTableCell{change.devise, {}, {}},
            MyTableCell{figureText(change.amount), {}, {}},
            MyTableCell{figureText(change.previous), {}, {}},
            MyTableCell{change.percent ? InvoiceSynthesis::percentText(*change.percent) : QStringLiteral("—"), {}, {}},
            word.isEmpty() ? MyTableCell{} : MyTableCell::badge(word, markColor(change.mark)),
        };
        rows.append(std::move(row));
    }
    setRows(std::move(rows));
    // The height is recomputed because the row count may have changed.
    _fitHeight();
}

QString PartnerChangesTable::markWord(InvoiceSynthesis::Mark mark)
{
    switch (mark) {
    case InvoiceSynthesis::Mark::Rise:
        return QStringLiteral("hausse");
    case InvoiceSynthesis::Mark::Fall:
        return QStringLiteral("baisse");
    case InvoiceSynthesis::Mark::New:
        return QStringLiteral("nouveau");
    case InvoiceSynthesis::Mark::Missing:
        return QStringLiteral("absent");
    case InvoiceSynthesis::Mark::None:
        break;
    }
    return {};
}

QColor PartnerChangesTable::markColor(InvoiceSynthesis::Mark mark)
{
    switch (mark) {
    case InvoiceSynthesis::Mark::Rise:
        return QColor::fromRgba(FeedbackColors::success);
    case InvoiceSynthesis::Mark::Fall:
    case InvoiceSynthesis::Mark::Missing:
        return QColor::fromRgba(FeedbackColors::failure);
    case InvoiceSynthesis::Mark::New:
    case InvoiceSynthesis::Mark::None:
        break;
    }
    // New and None fall through to the theme's primary colour, which changes with the palette.
    return Theme::current().primary;
}

void PartnerChangesTable::changeEvent(QEvent *event)
{
    MyTable::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        _applyTheme();
        setChanges(_changes); // the badges of new partners take the theme's colour
    }
}

void PartnerChangesTable::_applyTheme()
{
    const Theme &theme = Theme::current();
    setHeaderTextStyle(TextStyle{.pixelSize = {}, .weight = QFont::DemiBold, .color = theme.onSurfaceVariant});
    setRowTextStyle(TextStyle{.pixelSize = {}, .weight = {}, .color = theme.onSurface});
}

void PartnerChangesTable::_fitHeight()
{
    // With a 36-pixel header and three partners, the height is 36 plus three default row heights
    // plus the frame on both edges.
    setFixedHeight(headerHeight() + int(_changes.size()) * defaultHeight() + 2 * frameWidth());
}
