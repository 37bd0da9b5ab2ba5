#include "documents/file_saving.h"

#include "backend/errors.h"

#include <QSaveFile>

void writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&file, &path] {
        throw FileError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(path, file.errorString()), path);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit())
        fail();
}

QCoro::Task<std::optional<QString>> saveThroughDialog(QByteArray bytes, QString suggestedName, FileTypeFilter typeGroup)
{
    const std::optional<QString> path = co_await FileDialogs::instance().saveFile(suggestedName, typeGroup);
    if (path)
        writeFileReplacing(*path, bytes);
    co_return path;
}
