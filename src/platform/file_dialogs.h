#pragma once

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
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Several existing files of the given extensions ("xlsx"), in the dialog's order; none when cancelled.
    virtual QCoro::Task<QStringList> openFiles(QStringList extensions) = 0;
    // One existing file; the window takes no input until it closes. Nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, FileTypeFilter filter) = 0;
    // Where to save: the path exactly as chosen, no extension added. Nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileTypeFilter typeGroup) = 0;
    // An existing folder. Nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder() = 0;

    // The dialogs the application uses: the platform's own unless replaced.
    static FileDialogs &instance();
    // Replaces the dialogs process-wide (scripted answers, for tests); nullptr restores the native ones.
    static void setInstance(std::unique_ptr<FileDialogs> dialogs);
};
