/*
 * Builds each QFileDialog over the active window, configures it for one kind of request, and hands
 * it to _run. _run opens the dialog window-modally and suspends the coroutine until finished
 * fires. _runForOne narrows the result to its first path for the single-answer dialogs. Every
 * dialog is heap-allocated here and deleted by _run once it has answered.
 */
#include "platform/native_file_dialogs.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>

QFileDialog *NativeFileDialogs::_create(const QString &folder)
{
    // With no active window the parent is null and the dialog becomes a top-level of its own. _run
    // deletes it either way.
    return new QFileDialog(QApplication::activeWindow(), QString(), folder);
}

QCoro::Task<QStringList> NativeFileDialogs::_run(QFileDialog *dialog)
{
    // open() returns at once, unlike exec(), so the awaiting coroutine waits for the answer
    // instead of a nested event loop.
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    // The selection is read before deletion is scheduled. Any result other than Accepted gives an
    // empty list, which the callers read as a cancel.
    const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater(); // still inside the signal that resumed us
    co_return chosen;
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::_runForOne(QFileDialog *dialog)
{
    const QStringList chosen = co_await _run(dialog);
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

QCoro::Task<QStringList> NativeFileDialogs::openFilesIn(QString folder, QStringList extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    QFileDialog *dialog = _create(folder);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(patterns.join(u' '));
    co_return co_await _run(dialog);
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::openFileIn(QString folder, QString title, FileTypeFilter filter)
{
    QFileDialog *dialog = _create(folder);
    dialog->setWindowTitle(title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(filter.toNameFilter());
    co_return co_await _runForOne(dialog);
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::saveFileIn(QString folder, QString suggestedName,
                                                                  FileTypeFilter typeGroup)
{
    QFileDialog *dialog = _create(folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(typeGroup.toNameFilter());
    // This only pre-fills the name field. No extension is added to whatever path the user finally
    // confirms.
    dialog->selectFile(suggestedName);
    co_return co_await _runForOne(dialog);
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::chooseFolderIn(QString folder)
{
    QFileDialog *dialog = _create(folder);
    dialog->setFileMode(QFileDialog::Directory);
    // Files are hidden, so only a folder can be picked.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    co_return co_await _runForOne(dialog);
}
