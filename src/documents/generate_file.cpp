#include "documents/generate_file.h"

#include "documents/file_saving.h"

QCoro::Task<std::optional<QString>> GenerateFile::saveFile(QByteArray bytes)
{
    const FileTypeFilter xlsx{QStringLiteral("Fichiers XLSX"), {QStringLiteral("*.xlsx")}};
    co_return co_await saveThroughDialog(bytes, QStringLiteral("missing_file.xlsx"), xlsx);
}
