/*
 * Lays a table out by sharing the width among columns, laying each cell out at its column width,
 * and giving every cell of a row the height of the row's tallest cell. Row heights and column
 * widths are kept for `paint`. `split` turns each row into a one-row table whose columns are fixed
 * at the widths of the last layout, so it must follow `layout`.
 */
#include "documents/pdf/pdf_table.h"

#include <algorithm>
#include <numeric>

// A fixed width wins. Otherwise the widest cell of the column across all rows counts, and rows
// with fewer cells are skipped; `narrowest` measures by longest word instead.
double PdfTable::_columnWidth(size_t column, bool narrowest) const
{
    if (_columns[column].fixedWidth)
        return *_columns[column].fixedWidth;
    double width = 0;
    for (const Row &row : _rows) {
        if (column < row.size())
            width = std::max(width, narrowest ? row[column]->minIntrinsicWidth() : row[column]->intrinsicWidth());
    }
    return width;
}

double PdfTable::intrinsicWidth() const
{
    double total = 0;
    for (size_t column = 0; column < _columns.size(); ++column)
        total += _columnWidth(column, false);
    return total;
}

void PdfTable::_shareWidth(double maxWidth)
{
    // As an HTML table does: content widths plus a share of the spare width when everything fits;
    // otherwise each column keeps its longest word and the rest goes where text would wrap most.
    const size_t count = _columns.size();
    _widths.assign(count, 0);
    std::vector<double> widest(count, 0);
    std::vector<double> narrowest(count, 0);
    double fixedTotal = 0;
    for (size_t c = 0; c < count; ++c) {
        if (_columns[c].fixedWidth) {
            _widths[c] = *_columns[c].fixedWidth;
            fixedTotal += _widths[c];
        } else {
            widest[c] = _columnWidth(c, false);
            narrowest[c] = _columnWidth(c, true);
        }
    }
    const double available = std::max(0.0, maxWidth - fixedTotal);
    const double widestTotal = std::accumulate(widest.begin(), widest.end(), 0.0);
    const double narrowestTotal = std::accumulate(narrowest.begin(), narrowest.end(), 0.0);
    const auto contentColumns = double(std::count_if(_columns.begin(), _columns.end(),
                                                     [](const PdfTableColumn &column) { return !column.fixedWidth; }));
    // Four cases, checked in order. If no column has content, the space is shared evenly. If the
    // content fits, each column gets its width plus a share of the spare: widths 60 and 40 in 150
    // become 90 and 60. If the longest words fit, each column gets its narrowest width plus spare
    // in proportion to how far it could still grow. Otherwise the narrowest widths are scaled
    // down.
    for (size_t c = 0; c < count; ++c) {
        if (_columns[c].fixedWidth)
            continue;
        if (widestTotal <= 0)
            _widths[c] = available / contentColumns;
        else if (widestTotal <= available)
            _widths[c] = widest[c] + (available - widestTotal) * widest[c] / widestTotal;
        else if (narrowestTotal <= available)
            _widths[c] = narrowest[c]
                         + (available - narrowestTotal) * (widest[c] - narrowest[c]) / (widestTotal - narrowestTotal);
        else
            _widths[c] = available * narrowest[c] / narrowestTotal;
    }
}

QSizeF PdfTable::layout(double maxWidth)
{
    _shareWidth(maxWidth);
    _heights.clear();
    double height = 0;
    for (Row &row : _rows) {
        double rowHeight = 0;
        // Cells beyond the number of columns are not laid out here, nor painted.
        for (size_t c = 0; c < row.size() && c < _widths.size(); ++c)
            rowHeight = std::max(rowHeight, row[c]->layout(_widths[c]).height());
        // Each cell of the row, laid out or not, is then given the row's height.
        for (auto &cell : row)
            cell->stretchTo(rowHeight);
        _heights.push_back(rowHeight);
        height += rowHeight;
    }
    return {std::accumulate(_widths.begin(), _widths.end(), 0.0), height};
}

void PdfTable::paint(PdfPainter &painter, QPointF topLeft) const
{
    double y = topLeft.y();
    for (size_t r = 0; r < _rows.size(); ++r) {
        double x = topLeft.x();
        for (size_t c = 0; c < _rows[r].size() && c < _widths.size(); ++c) {
            _rows[r][c]->paint(painter, QPointF(x, y));
            x += _widths[c];
        }
        y += _heights[r];
    }
}

PdfElements PdfTable::split()
{
    // A single row yields no pieces, so the page flow treats the table as unbreakable.
    if (_rows.size() < 2)
        return {};
    // Each row becomes a table of its own whose columns keep the widths of the whole.
    std::vector<PdfTableColumn> columns;
    // Widths come from the last layout, so rows placed on different pages line up.
    for (const double width : _widths)
        columns.push_back(PdfTableColumn::fixed(width));
    PdfElements pieces;
    for (Row &row : _rows) {
        std::vector<Row> single;
        single.push_back(std::move(row));
        pieces.push_back(std::make_unique<PdfTable>(columns, std::move(single)));
    }
    _rows.clear();
    return pieces;
}
