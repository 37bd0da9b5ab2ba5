#include "documents/xlsx_library.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {

constexpr const char *soname = "libxlsxwriter.so." LXW_SOVERSION;

template<class Function>
void resolve(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string(soname) + " has no " + name);
}

XlsxLibrary open()
{
    // Opened for good: the application's own pieces of it stay valid until it ends.
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(std::string("libxlsxwriter not loaded: ") + dlerror());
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
