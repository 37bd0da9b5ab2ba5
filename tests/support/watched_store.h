#pragma once

#include "backend/keychain_secure_store.h"

#include <functional>

// The real keyring, with hooks that let a test look at the application just before a removal starts
// and just after it has completed.
class WatchedStore : public SecureStore
{
public:
    std::function<void()> beforeRemove = [] {};
    std::function<void()> afterRemove = [] {};

    QCoro::Task<std::optional<QString>> read(QString key) override { return _keyring.read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override
    {
        return _keyring.write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override
    {
        beforeRemove();
        co_await _keyring.remove(std::move(key));
        afterRemove();
    }

private:
    KeychainSecureStore _keyring{QStringLiteral("tallyvane")};
};
