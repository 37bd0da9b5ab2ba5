/*
 * Containers that place child elements in a column or a row. A column lays every child out at the
 * full width and records each child's height, so `paint` can step down by height plus spacing
 * without laying out again; `paint` therefore depends on an earlier `layout` of the same children.
 * A row lays out its fixed children first, then shares the leftover width among flexible ones, and
 * stores each child's size and x offset for `paint`. Only the column can be split, into its own
 * children.
 */
#include "documents/pdf/pdf_flex.h"

#include <algorithm>

double PdfColumn::intrinsicWidth() const
{
    double widest = 0;
    for (const PdfElementPtr &child : _children)
        widest = std::max(widest, child->intrinsicWidth());
    return widest;
}

// Heights are recorded in child order so that `paint` can index them alongside `_children`.
QSizeF PdfColumn::layout(double maxWidth)
{
    _heights.clear();
    double width = 0;
    double height = 0;
    for (const PdfElementPtr &child : _children) {
        const QSizeF size = child->layout(maxWidth);
        _heights.push_back(size.height());
        width = std::max(width, size.width());
        height += size.height();
    }
    // Spacing goes only between children: three children 4 apart add 8, not 12.
    if (!_children.empty())
        height += _spacing * double(_children.size() - 1);
    return {width, height};
}

void PdfColumn::paint(PdfPainter &painter, QPointF topLeft) const
{
    double y = topLeft.y();
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->paint(painter, QPointF(topLeft.x(), y));
        y += _heights[i] + _spacing;
    }
}

PdfElements PdfColumn::split()
{
    PdfElements pieces;
    for (PdfElementPtr &child : _children) {
        // A spacer takes the place of each gap, so the stacked pieces have the height of the
        // column; as a space it is dropped at a page break. The column is left empty.
        if (!pieces.empty() && _spacing > 0)
            pieces.push_back(std::make_unique<PdfSpace>(_spacing));
        pieces.push_back(std::move(child));
    }
    _children.clear();
    return pieces;
}

PdfRow &PdfRow::add(PdfElementPtr child, double flex)
{
    _children.push_back(Child{std::move(child), flex, {}, 0});
    return *this;
}

double PdfRow::intrinsicWidth() const
{
    double total = 0;
    for (const Child &child : _children)
        total += child.element->intrinsicWidth();
    return total;
}

// Fixed children are laid out in order, each offered only the width that the earlier ones left.
QSizeF PdfRow::layout(double maxWidth)
{
    double used = 0;
    double flexTotal = 0;
    for (Child &child : _children) {
        if (child.flex > 0) {
            flexTotal += child.flex;
            continue;
        }
        child.size = child.element->layout(std::max(0.0, maxWidth - used));
        used += child.size.width();
    }
    // With maxWidth 200 and fixed children 50 and 30 wide, 120 is free; flex factors 1 and 2 get
    // 40 and 80.
    const double free = std::max(0.0, maxWidth - used);
    for (Child &child : _children) {
        if (child.flex > 0)
            child.size = child.element->layout(free * child.flex / flexTotal);
    }

    double width = 0;
    _height = 0;
    for (const Child &child : _children) {
        width += child.size.width();
        _height = std::max(_height, child.size.height());
    }
    // Slack is spread only when no child is flexible, because flexible children have already taken
    // the free width.
    const double slack = flexTotal > 0 ? 0 : std::max(0.0, maxWidth - width);
    const auto count = double(_children.size());
    double gap = 0;
    double x = 0;
    // Width 300 and three children totalling 240 leave 60: SpaceBetween puts 30 between them,
    // starting at 0; SpaceAround puts 20 between them, starting at 10.
    if (_mainAxis == MainAxis::SpaceBetween && count > 1) {
        gap = slack / (count - 1);
    } else if (_mainAxis == MainAxis::SpaceAround && count > 0) {
        gap = slack / count;
        x = gap / 2;
    }
    for (Child &child : _children) {
        child.x = x;
        x += child.size.width() + gap;
    }
    // A row that stretches or spreads its children reports the full offered width.
    const bool fillsWidth = flexTotal > 0 || _mainAxis != MainAxis::Start;
    return {fillsWidth ? maxWidth : width, _height};
}

void PdfRow::paint(PdfPainter &painter, QPointF topLeft) const
{
    // A child 10 high in a row 16 high is drawn 3 below the row's top.
    for (const Child &child : _children)
        child.element->paint(painter, topLeft + QPointF(child.x, (_height - child.size.height()) / 2));
}
