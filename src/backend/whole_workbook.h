#pragma once

#include <QByteArrayView>

// Whether `bytes` end as a whole ZIP archive does (an XLSX workbook is one): the end-of-central-directory
// record closes them exactly, and the central directory it points at lies before it. A workbook cut short
// anywhere lacks that ending; the network layer may end a reply cut inside its chunked body without an
// error (Qt 6.4), so a spreadsheet is checked this way before it can be saved.
bool isWholeWorkbook(QByteArrayView bytes);
