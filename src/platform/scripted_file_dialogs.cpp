/*
 * Serves test answers from a first-in, first-out queue. choose, cancel and fail each enqueue one
 * answer. Every dialog call records its Request and then dequeues the next answer. _answer turns a
 * Failure into a thrown std::runtime_error and an empty queue into a cancel; _answerOne keeps only
 * the first path. install hands ownership to FileDialogs and returns a reference for scripting.
 */
#include "platform/scripted_file_dialogs.h"

#include <QCoroTimer>
#include <chrono>
#include <stdexcept>

ScriptedFileDialogs &ScriptedFileDialogs::install()
{
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    // The reference is taken before the move, so the caller can keep scripting the installed
    // instance.
    ScriptedFileDialogs &installed = *dialogs;
    FileDialogs::setInstance(std::move(dialogs));
    return installed;
}

void ScriptedFileDialogs::choose(QStringList paths)
{
    _answers.enqueue(std::move(paths));
}

void ScriptedFileDialogs::cancel()
{
    // An empty list makes a single-path dialog return nullopt and openFiles return no paths.
    _answers.enqueue(QStringList());
}

void ScriptedFileDialogs::fail(const QString &message)
{
    _answers.enqueue(Failure{message});
}

QStringList ScriptedFileDialogs::_answer(Request request)
{
    // The request is recorded before anything else, so an unscripted or failing dialog still
    // appears in requests().
    _requests.append(std::move(request));
    if (_answers.isEmpty()) {
        qWarning("ScriptedFileDialogs: no answer scripted for this dialog; cancelling it");
        return {};
    }
    const Answer answer = _answers.dequeue();
    // The answer is already dequeued when this throws, so the next dialog receives the answer
    // after it.
    if (const Failure *failure = std::get_if<Failure>(&answer))
        throw std::runtime_error(failure->message.toStdString());
    return std::get<QStringList>(answer);
}

std::optional<QString> ScriptedFileDialogs::_answerOne(Request request)
{
    const QStringList paths = _answer(std::move(request));
    if (paths.isEmpty())
        return std::nullopt;
    return paths.first();
}

QCoro::Task<QStringList> ScriptedFileDialogs::openFilesIn(QString folder, QStringList extensions)
{
    // The fields follow Request's declaration order: kind, title, filter, suggestedName,
    // extensions, folder.
    Request request{Kind::OpenFiles, {}, {}, {}, extensions, folder};
    // A zero sleep resumes on a later event-loop turn, so callers of openFiles meet the same
    // asynchrony as with the native dialog.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return _answer(std::move(request));
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::openFileIn(QString folder, QString title,
                                                                    FileTypeFilter filter)
{
    co_return _answerOne({Kind::OpenFile, title, filter, {}, {}, folder});
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveFileIn(QString folder, QString suggestedName,
                                                                    FileTypeFilter typeGroup)
{
    co_return _answerOne({Kind::SaveFile, {}, typeGroup, suggestedName, {}, folder});
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::chooseFolderIn(QString folder)
{
    co_return _answerOne({Kind::ChooseFolder, {}, {}, {}, {}, folder});
}
