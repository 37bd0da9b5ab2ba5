#include "backend/keychain_secure_store.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// Jobs are deleted later, never while QtKeychain may still deliver their finished signal.
template<class JobType>
std::unique_ptr<JobType, void (*)(JobType *)> makeJob(const QString &service, const QString &key)
{
    auto *job = new JobType(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return {job, [](JobType *j) { j->deleteLater(); }};
}

template<class JobType>
QCoro::Task<void> run(JobType *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) { }

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(job->errorString());
}
