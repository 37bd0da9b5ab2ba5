#pragma once

#include <xlsxwriter.h>

// libxlsxwriter, opened the first time a workbook is written rather than with the application: it brings
// OpenSSL's libcrypto and minizip along, which nothing needs before an export, and loading the three is
// several milliseconds of every start-up. Only its declarations are compiled in; the functions come from
// the library the package depends on, under the soname of the headers built against.
struct XlsxLibrary
{
    decltype(&workbook_new_opt) workbookNewOpt;
    decltype(&workbook_add_worksheet) workbookAddWorksheet;
    decltype(&workbook_add_format) workbookAddFormat;
    decltype(&workbook_close) workbookClose;
    decltype(&format_set_bold) formatSetBold;
    decltype(&worksheet_write_string) worksheetWriteString;
    decltype(&worksheet_write_number) worksheetWriteNumber;
    decltype(&worksheet_set_column) worksheetSetColumn;
    decltype(&worksheet_freeze_panes) worksheetFreezePanes;
    decltype(&lxw_strerror) strerror;

    // The library, opened once from any thread; throws std::runtime_error when it cannot be.
    static const XlsxLibrary &get();
};
