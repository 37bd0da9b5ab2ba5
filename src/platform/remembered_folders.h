#pragma once

#include <QString>

// The kinds of file the user puts in folders of their own choosing; each kind remembers its folder.
enum class FileKind {
    Invoices,     // invoice PDFs, one by one or the whole list into a folder
    Spreadsheets, // workbooks the application writes (missing files, the invoice list)
    Workbooks,    // workbooks picked for upload
    Images,       // pictures the application draws (the synthesis's charts)
};

// The folder each kind of file dialog opens in: the one the user last chose for that kind, kept in the
// user's settings across runs; the user's Documents folder until then, or when the remembered one is gone.
// Only folder paths are kept there, never anything secret.
namespace RememberedFolders {

QString startFolder(FileKind kind);
// Notes `folder` as the one to open next time for `kind`; an empty folder changes nothing.
void remember(FileKind kind, const QString &folder);

} // namespace RememberedFolders
