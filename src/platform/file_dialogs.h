#pragma once

#include "platform/remembered_folders.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A named group of file patterns a dialog offers: "Document" with *.xlsx, *.xlsm and *.xlsb.
struct FileTypeFilter
{
    QString name;
    QStringList patterns; // "*.xlsx"

    // "Document (*.xlsx *.xlsm *.xlsb)", the form the dialogs take.
    QString toNameFilter() const;

    bool operator==(const FileTypeFilter &) const = default;
};

// The native file dialogs, behind one interface so tests can answer them. None of them blocks the event
// loop: the window keeps drawing while a dialog is open, and the answer arrives when it closes.
// The application asks by kind of file: each dialog opens in the folder last chosen for that kind, and
// the folder of the answer is remembered for the next one. The *In operations are the dialogs themselves,
// opened in the given folder.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Several existing files of the given extensions ("xlsx"), in the dialog's order; none when cancelled.
    QCoro::Task<QStringList> openFiles(FileKind kind, QStringList extensions);
    // One existing file; the window takes no input until it closes. Nothing when cancelled.
    QCoro::Task<std::optional<QString>> openFile(FileKind kind, QString title, FileTypeFilter filter);
    // Where to save: the path exactly as chosen, no extension added. Nothing when cancelled.
    QCoro::Task<std::optional<QString>> saveFile(FileKind kind, QString suggestedName, FileTypeFilter typeGroup);
    // An existing folder. Nothing when cancelled.
    QCoro::Task<std::optional<QString>> chooseFolder(FileKind kind);

    virtual QCoro::Task<QStringList> openFilesIn(QString folder, QStringList extensions) = 0;
    virtual QCoro::Task<std::optional<QString>> openFileIn(QString folder, QString title, FileTypeFilter filter) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFileIn(QString folder, QString suggestedName,
                                                           FileTypeFilter typeGroup) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolderIn(QString folder) = 0;

    // The dialogs the application uses: the platform's own unless replaced.
    static FileDialogs &instance();
    // Replaces the dialogs process-wide (scripted answers, for tests); nullptr restores the native ones.
    static void setInstance(std::unique_ptr<FileDialogs> dialogs);
};
