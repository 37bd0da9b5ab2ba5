#pragma once

#include <QByteArray>

// A whole ZIP archive (what an XLSX workbook is) holding one stored entry of `size` bytes: the bytes a
// backend sends back as the missing-file spreadsheet. `size` 0 gives an entry with no content.
QByteArray zipArchive(qsizetype size = 0);
