/*
 * Writes generated PDF bytes to disk, either one file through a save dialog or many files into a
 * folder the user picks. The batch path turns record names into safe file names, writes them on
 * the thread pool and reports every failure as an empty result.
 */
#include "documents/generate_pdf.h"

#include "documents/file_saving.h"
#include "documents/invoice_file_name.h"
#include "platform/log.h"
#include "platform/off_thread.h"

#include <QtConcurrent>

QCoro::Task<std::optional<QString>> GeneratePdf::saveFile(QByteArray bytes, QString suggestedName)
{
    const FileTypeFilter pdf{QStringLiteral("Fichiers PDF"), {QStringLiteral("*.pdf")}};
    // Write errors from saveThroughDialog are not caught here, so they reach the caller.
    co_return co_await saveThroughDialog(bytes, suggestedName, pdf, FileKind::Invoices);
}

QCoro::Task<std::optional<QString>> GeneratePdf::saveMultipleFiles(QList<QByteArray> documents, QStringList names)
{
    // Also rejects an empty batch, before any dialog opens.
    if (documents.isEmpty() || documents.size() != names.size()) {
        qCWarning(logError).noquote() << "Erreur : Liste de fichiers et noms incompatibles.";
        co_return std::nullopt;
    }
    try {
        const std::optional<QString> folder = co_await FileDialogs::instance().chooseFolder(FileKind::Invoices);
        if (!folder) {
            qCDebug(logPath).noquote() << "Opération annulée par l'utilisateur.";
            co_return std::nullopt;
        }
        QList<FileToWrite> files;
        files.reserve(documents.size());
        for (qsizetype i = 0; i < documents.size(); ++i) {
            // An empty document is skipped with its name, so fewer files than names may be
            // written.
            if (documents.at(i).isEmpty())
                continue;
            // The names come from records: a separator in one must not reach another folder.
            files.append({*folder + u'/' + fileNameSafe(names.at(i)) + QStringLiteral(".pdf"), documents.at(i)});
        }
        // Hundreds of files and a flush to disk: on the thread pool, so the window keeps drawing.
        const QFuture<void> writing = QtConcurrent::run(writeFilesReplacing, files);
        co_await OffThread::finished(writing);
        co_return folder;
    } catch (const std::exception &error) {
        qCWarning(logError).noquote() << "Erreur lors de l'enregistrement des fichiers PDF : "
                                             + QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
}
