/*
 * Saves spreadsheet bytes through the save dialog with an XLSX type filter, under a default
 * suggested name or a given one.
 */
#include "documents/generate_file.h"

#include "documents/file_saving.h"

QCoro::Task<std::optional<QString>> GenerateFile::saveFile(QByteArray bytes)
{
    co_return co_await saveSpreadsheet(bytes, QStringLiteral("missing_file.xlsx"));
}

QCoro::Task<std::optional<QString>> GenerateFile::saveSpreadsheet(QByteArray bytes, QString suggestedName)
{
    const FileTypeFilter xlsx{QStringLiteral("Fichiers XLSX"), {QStringLiteral("*.xlsx")}};
    co_return co_await saveThroughDialog(bytes, suggestedName, xlsx, FileKind::Spreadsheets);
}
