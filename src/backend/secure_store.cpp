/*
 * Keeps the process-wide SecureStore in a function-local slot, which instance() fills with a
 * keychain store on first use unless setInstance has already filled it.
 */
#include "backend/secure_store.h"

#include "backend/keychain_secure_store.h"

namespace {

std::unique_ptr<SecureStore> &current()
{
    static std::unique_ptr<SecureStore> store;
    return store;
}

} // namespace

SecureStore &SecureStore::instance()
{
    if (!current())
        current() = std::make_unique<KeychainSecureStore>(QStringLiteral("tallyvane"));
    return *current();
}

void SecureStore::setInstance(std::unique_ptr<SecureStore> store)
{
    // The old store is destroyed here, so references taken from earlier instance() calls must not
    // outlive the replacement.
    current() = std::move(store);
}
