#include "backend/upload_thread.h"

#include "backend/backend_client.h"
#include "backend/errors.h"
#include "backend/transfer.h"
#include "backend/upload_file_device.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QThread>

namespace {

// Everything the upload thread uses, made, used and deleted on that thread: the window's thread only
// queues calls to it and never reads what it holds, so no ordering between the two threads can show it
// half made or already gone.
class UploadWorker : public QObject
{
public:
    QCoro::Task<void> send(std::shared_ptr<QPromise<HttpReply>> promise, QUrl url, HeaderList headers,
                           QList<UploadFile> files, std::shared_ptr<Transfer> transfer);
    // Aborts every upload under way (each ends with SocketFailure); the worker is deleted next.
    void stop();

private:
    QNetworkAccessManager *_manager();

    QNetworkAccessManager *_made = nullptr; // a child, made on the first upload
};

QNetworkAccessManager *UploadWorker::_manager()
{
    if (!_made)
        _made = BackendClient::createManager(this);
    return _made;
}

QCoro::Task<void> UploadWorker::send(std::shared_ptr<QPromise<HttpReply>> promise, QUrl url, HeaderList headers,
                                     QList<UploadFile> files, std::shared_ptr<Transfer> transfer)
{
    std::vector<QPointer<UploadFileDevice>> devices;
    try {
        std::unique_ptr<QHttpMultiPart> form = buildMultipartForm(files);
        for (UploadFileDevice *device : form->findChildren<UploadFileDevice *>())
            devices.emplace_back(device);
        QNetworkReply *reply = _manager()->post(BackendClient::createRequest(url, headers), form.get());
        form.release()->setParent(reply); // the form and its files live exactly as long as the transfer
        promise->addResult(
            co_await BackendClient::receive(reply, {}, transfer, BackendClient::Progress::OfRequest));
    } catch (const TransferCancelled &) {
        // Stopped after the whole body went out: the backend may well register the file, so this is no
        // cancelled upload, only a reply nobody waits for any more.
        promise->setException(transfer && transfer->isComplete() ? std::make_exception_ptr(ReplyNotAwaited())
                                                                 : std::current_exception());
    } catch (...) {
        // A file that could not be read whole is what went wrong, whatever the connection then did.
        std::exception_ptr error = std::current_exception();
        for (const QPointer<UploadFileDevice> &device : devices)
            if (device && !device->failure().isEmpty()) {
                error = std::make_exception_ptr(FileError(device->failure(), device->path()));
                break;
            }
        promise->setException(error);
    }
    promise->finish();
}

void UploadWorker::stop()
{
    if (_made)
        for (QNetworkReply *reply : _made->findChildren<QNetworkReply *>())
            reply->abort();
}

// The window's thread's handle on the upload thread; touched on the window's thread only.
struct UploadThreadHandle
{
    QThread *thread = nullptr;
    UploadWorker *worker = nullptr; // lives on `thread`: only queued to
};

UploadThreadHandle &handle()
{
    static UploadThreadHandle instance;
    return instance;
}

UploadWorker *startedWorker()
{
    UploadThreadHandle &h = handle();
    if (!h.thread) {
        h.thread = new QThread;
        h.thread->setObjectName(QStringLiteral("upload"));
        h.worker = new UploadWorker;
        h.worker->moveToThread(h.thread);
        h.thread->start();
        // Registered anew each time, so that it runs once for whichever application is ending.
        qRemovePostRoutine(UploadThread::stopAll);
        qAddPostRoutine(UploadThread::stopAll);
    }
    return h.worker;
}

} // namespace

QFuture<HttpReply> UploadThread::post(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files,
                                      std::shared_ptr<Transfer> transfer)
{
    auto promise = std::make_shared<QPromise<HttpReply>>();
    promise->start();
    UploadWorker *worker = startedWorker();
    QMetaObject::invokeMethod(
        worker,
        [worker, promise, url, headers, files, transfer = std::move(transfer)] {
            worker->send(promise, url, headers, files, transfer);
        },
        Qt::QueuedConnection);
    return promise->future();
}

void UploadThread::stopAll()
{
    const UploadThreadHandle h = std::exchange(handle(), {});
    if (!h.thread)
        return;
    // Queued after every upload posted so far, so each has started by now and is aborted with the rest
    // (an upload still queued when the application ends also ends with SocketFailure). The worker and its
    // manager go on their own thread, which then ends once its last events have run.
    QMetaObject::invokeMethod(
        h.worker,
        [worker = h.worker] {
            worker->stop();
            delete worker;
        },
        Qt::BlockingQueuedConnection);
    h.thread->quit();
    h.thread->wait();
    delete h.thread;
}
