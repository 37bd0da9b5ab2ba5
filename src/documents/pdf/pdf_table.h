#pragma once

#include "documents/pdf/pdf_box.h"

// A column of a table: a fixed width, or as wide as its content.
struct PdfTableColumn
{
    std::optional<double> fixedWidth;

    static PdfTableColumn fixed(double width) { return {width}; }
    static PdfTableColumn content() { return {}; }
};

// Rows of cells without lines. The table takes the whole width: fixed columns keep theirs, columns
// sized to their content share the rest in proportion to what they hold. Every cell fills the height
// of its row, so that cell backgrounds form continuous bands. Breaks between rows at a page end.
class PdfTable : public PdfElement
{
public:
    using Row = std::vector<std::unique_ptr<PdfBox>>;

    PdfTable(std::vector<PdfTableColumn> columns, std::vector<Row> rows)
        : _columns(std::move(columns)), _rows(std::move(rows))
    { }

    double intrinsicWidth() const override;
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;
    PdfElements split() override;

private:
    double _columnWidth(size_t column, bool narrowest) const;
    void _shareWidth(double maxWidth);

    std::vector<PdfTableColumn> _columns;
    std::vector<Row> _rows;
    std::vector<double> _widths;
    std::vector<double> _heights;
};
