/*
 * Reads, writes and deletes the stored session through the secure store under one key, holding
 * AuthData as JSON text that getAuthData decodes back into the record.
 */
#include "backend/auth_service.h"

#include "backend/secure_store.h"
#include "backend/unique_instance.h"

QCoro::Task<std::optional<AuthData>> AuthService::getAuthData()
{
    const std::optional<QString> stored = co_await SecureStore::instance().read(storageKey);
    if (!stored)
        co_return std::nullopt;
    // The text registerAuthData writes decodes back to the same id and token.
    co_return AuthData::fromJson(JsonReader::parse(*stored));
}

QCoro::Task<void> AuthService::registerAuthData(AuthData auth)
{
    locator().update<AuthData>(auth);
    co_await SecureStore::instance().write(storageKey, JsonReader::toQString(auth.toMap().dump()));
}

QCoro::Task<void> AuthService::removeAuthData()
{
    co_await SecureStore::instance().remove(storageKey);
}
