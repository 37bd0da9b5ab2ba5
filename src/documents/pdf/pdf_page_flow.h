#pragma once

#include "documents/pdf/pdf_document.h"
#include "documents/pdf/pdf_element.h"

#include <QMarginsF>

// Lays elements out top to bottom on A4 pages within margins, starting a new page when the next
// element does not fit: an element that can be broken is broken (table rows, text lines, column
// children), blank space at a page end is dropped, and an element taller than a whole page is
// shown on a page of its own, cut at the bottom margin.
class PdfPageFlow
{
public:
    PdfPageFlow(PdfDocument &document, QMarginsF margins) : _document(document), _margins(margins) { }

    void addPages(PdfElements elements);

private:
    PdfDocument &_document;
    QMarginsF _margins;
};
