#pragma once

#include "platform/file_dialogs.h"

class QFileDialog;

// The toolkit's file dialogs (the platform's native ones where it has them), opened over the active
// window. Each is window-modal and awaited, so the event loop keeps running while it is open.
class NativeFileDialogs : public FileDialogs
{
public:
    QCoro::Task<QStringList> openFilesIn(QString folder, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> openFileIn(QString folder, QString title, FileTypeFilter filter) override;
    QCoro::Task<std::optional<QString>> saveFileIn(QString folder, QString suggestedName,
                                                   FileTypeFilter typeGroup) override;
    QCoro::Task<std::optional<QString>> chooseFolderIn(QString folder) override;

private:
    static QFileDialog *_create(const QString &folder);
    // Opens `dialog`, waits for it to close and deletes it; the chosen paths, none when cancelled.
    static QCoro::Task<QStringList> _run(QFileDialog *dialog);
    static QCoro::Task<std::optional<QString>> _runForOne(QFileDialog *dialog);
};
