#include "documents/xlsx_library.h"

#include <QLibrary>
#include <stdexcept>
#include <string>

namespace {

template<class Function>
void resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        throw std::runtime_error(library.fileName().toStdString() + " has no " + name);
}

XlsxLibrary open()
{
    // The soname of the headers built against ("libxlsxwriter.so.4" here, the DLL's own name on Windows).
    // Never unloaded: the application's own pieces of it stay valid until it ends.
    QLibrary library(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        throw std::runtime_error("libxlsxwriter not loaded: " + library.errorString().toStdString());
    XlsxLibrary functions{};
    resolve(library, functions.workbookNewOpt, "workbook_new_opt");
    resolve(library, functions.workbookAddWorksheet, "workbook_add_worksheet");
    resolve(library, functions.workbookAddFormat, "workbook_add_format");
    resolve(library, functions.workbookClose, "workbook_close");
    resolve(library, functions.formatSetBold, "format_set_bold");
    resolve(library, functions.worksheetWriteString, "worksheet_write_string");
    resolve(library, functions.worksheetWriteNumber, "worksheet_write_number");
    resolve(library, functions.worksheetSetColumn, "worksheet_set_column");
    resolve(library, functions.worksheetFreezePanes, "worksheet_freeze_panes");
    resolve(library, functions.strerror, "lxw_strerror");
    return functions;
}

} // namespace

const XlsxLibrary &XlsxLibrary::get()
{
    // A failed opening is not kept: the next export tries again (and reports the same error).
    static const XlsxLibrary library = open();
    return library;
}
