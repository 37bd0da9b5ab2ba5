/*
 * Places a list of elements on successive pages through a queue of pending elements. Each element
 * is laid out at the content width and painted at the running y if it fits. Otherwise it is
 * dropped if it is space, replaced by its split pieces if it has any, or moved to a new page. Each
 * page has its own painter, finished before the next page is opened and after the last element.
 */
#include "documents/pdf/pdf_page_flow.h"

#include "documents/pdf/pdf_painter.h"

#include <deque>

void PdfPageFlow::addPages(PdfElements elements)
{
    std::deque<PdfElementPtr> pending(std::make_move_iterator(elements.begin()),
                                      std::make_move_iterator(elements.end()));
    HPDF_Page page = _document.addPage();
    auto painter = std::make_unique<PdfPainter>(_document, page);
    // Computed once from the first page and reused for every later page.
    const QRectF content = QRectF(0, 0, HPDF_Page_GetWidth(page), HPDF_Page_GetHeight(page)) - _margins;
    double y = content.top();
    const auto newPage = [&] {
        painter->finish();
        page = _document.addPage();
        painter = std::make_unique<PdfPainter>(_document, page);
        y = content.top();
    };
    // Rounding of measured heights must not push an element that fits onto the next page.
    constexpr double tolerance = 0.01;

    while (!pending.empty()) {
        PdfElementPtr element = std::move(pending.front());
        pending.pop_front();
        const QSizeF size = element->layout(content.width());
        if (y + size.height() <= content.bottom() + tolerance) {
            element->paint(*painter, QPointF(content.left(), y));
            y += size.height();
            continue;
        }
        // Space that does not fit ends the page; trailing space after the last element opens no
        // empty page.
        if (element->isSpace()) {
            if (!pending.empty())
                newPage();
            continue;
        }
        PdfElements pieces = element->split();
        if (!pieces.empty()) {
            // Pushed in reverse, so the first piece is at the front and is tried next at the same
            // y.
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
                pending.push_front(std::move(*piece));
            continue;
        }
        // An unbreakable element below other content goes to a fresh page and is tried again
        // there.
        if (y > content.top()) {
            newPage();
            pending.push_front(std::move(element));
            continue;
        }
        // Already at the top of an empty page, the element fits no page. It is clipped to the
        // content area, and y is set to the bottom so that the next element starts a new page.
        painter->saveClipped(content);
        element->paint(*painter, content.topLeft());
        painter->restore();
        y = content.bottom();
    }
    painter->finish();
}
