#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>
#include <variant>

// For tests: file dialogs that answer from a script, in order, and note what each was asked. A dialog
// without a scripted answer is cancelled (and still noted). Like the native several-files dialog,
// openFiles answers on a later turn of the event loop; the others answer at once.
class ScriptedFileDialogs : public FileDialogs
{
public:
    enum class Kind { OpenFiles, OpenFile, SaveFile, ChooseFolder };

    // What the program asked of one dialog.
    struct Request
    {
        Kind kind;
        QString title;          // openFile
        FileTypeFilter filter;  // openFile, saveFile
        QString suggestedName;  // saveFile
        QStringList extensions; // openFiles
        QString folder;         // where the dialog opened
    };

    // Puts a new scripted instance in place process-wide and returns it.
    static ScriptedFileDialogs &install();

    // The next dialog returns these paths (a single-path dialog the first of them).
    void choose(QStringList paths);
    void choose(const QString &path) { choose(QStringList{path}); }
    void cancel();
    // The next dialog fails as a broken platform dialog would: it throws std::runtime_error(message).
    void fail(const QString &message);

    const QList<Request> &requests() const { return _requests; }
    qsizetype pendingAnswers() const { return _answers.size(); }

    QCoro::Task<QStringList> openFilesIn(QString folder, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> openFileIn(QString folder, QString title, FileTypeFilter filter) override;
    QCoro::Task<std::optional<QString>> saveFileIn(QString folder, QString suggestedName,
                                                   FileTypeFilter typeGroup) override;
    QCoro::Task<std::optional<QString>> chooseFolderIn(QString folder) override;

private:
    struct Failure
    {
        QString message;
    };
    using Answer = std::variant<QStringList, Failure>; // an empty list is a cancel

    QStringList _answer(Request request);
    std::optional<QString> _answerOne(Request request);

    QQueue<Answer> _answers;
    QList<Request> _requests;
};
