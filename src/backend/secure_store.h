#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// The store answered with an error other than "no such entry" (locked, unavailable, refused).
class SecureStoreError : public std::runtime_error
{
public:
    explicit SecureStoreError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// This computer has no keyring at all: nothing can be stored until one is installed.
class SecureStoreUnavailable : public SecureStoreError
{
public:
    using SecureStoreError::SecureStoreError;
};

// Per-user secret storage with asynchronous read, write and delete of a text by key.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // Nothing when no entry exists under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deleting a missing entry succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The store the application uses: the operating system's keyring unless replaced.
    static SecureStore &instance();
    // Replaces the store process-wide (a store that fails, for tests); nullptr restores the keyring.
    static void setInstance(std::unique_ptr<SecureStore> store);
};
