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

// Made on the window's thread, used on the upload thread.
struct Worker
{
    QThread *thread = nullptr;
    QObject *context = nullptr;               // lives on the thread: what runs there is queued to it
    QNetworkAccessManager *manager = nullptr; // made on the thread, a child of `context`
};

Worker &worker()
{
    static Worker instance;
    return instance;
}

// On the upload thread.
QCoro::Task<void> send(std::shared_ptr<QPromise<HttpReply>> promise, QUrl url, HeaderList headers,
                       QList<UploadFile> files, std::shared_ptr<Transfer> transfer)
{
    std::vector<QPointer<UploadFileDevice>> devices;
    try {
        std::unique_ptr<QHttpMultiPart> form = buildMultipartForm(files);
        for (UploadFileDevice *device : form->findChildren<UploadFileDevice *>())
            devices.emplace_back(device);
        QNetworkReply *reply = worker().manager->post(BackendClient::createRequest(url, headers), form.get());
        form.release()->setParent(reply); // the form and its files live exactly as long as the transfer
        promise->addResult(
            co_await BackendClient::receive(reply, {}, transfer, BackendClient::Progress::OfRequest));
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

void startThread()
{
    Worker &w = worker();
    if (w.thread)
        return;
    w.thread = new QThread;
    w.thread->setObjectName(QStringLiteral("upload"));
    w.context = new QObject;
    w.context->moveToThread(w.thread);
    w.thread->start();
    QMetaObject::invokeMethod(
        w.context, [] { worker().manager = BackendClient::createManager(worker().context); },
        Qt::BlockingQueuedConnection);
    // Registered anew each time, so that it runs once for whichever application is ending.
    qRemovePostRoutine(UploadThread::stopAll);
    qAddPostRoutine(UploadThread::stopAll);
}

} // namespace

QFuture<HttpReply> UploadThread::post(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files,
                                      std::shared_ptr<Transfer> transfer)
{
    auto promise = std::make_shared<QPromise<HttpReply>>();
    promise->start();
    startThread();
    QMetaObject::invokeMethod(
        worker().context,
        [promise, url, headers, files, transfer = std::move(transfer)] {
            send(promise, url, headers, files, transfer);
        },
        Qt::QueuedConnection);
    return promise->future();
}

void UploadThread::stopAll()
{
    Worker w = std::exchange(worker(), {});
    if (!w.thread)
        return;
    // Every reply is aborted with the manager that made it (each upload then ends with SocketFailure),
    // and the thread ends once its last events have run.
    QMetaObject::invokeMethod(
        w.context,
        [&w] {
            for (QNetworkReply *reply : w.manager->findChildren<QNetworkReply *>())
                reply->abort();
            delete w.context;
        },
        Qt::BlockingQueuedConnection);
    w.thread->quit();
    w.thread->wait();
    delete w.thread;
}
