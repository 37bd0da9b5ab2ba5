#pragma once

#include "backend/secure_store.h"

// SecureStore over the Secret Service (QtKeychain). There is no plaintext fallback: when no keyring is
// available the operations fail instead of writing the secret to a file.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};
