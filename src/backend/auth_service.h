#pragma once

#include "backend/auth_data.h"

#include <QCoroTask>
#include <optional>

// The stored session: one secure-store entry holding the JSON text of AuthData.
class AuthService
{
public:
    static inline const QString storageKey = QStringLiteral("auth_data_tallyvane");

    // Nothing when no session is stored; throws when the stored text is not a session record.
    static QCoro::Task<std::optional<AuthData>> getAuthData();
    // Registers `auth` first (so requests use the new token at once), then stores it.
    static QCoro::Task<void> registerAuthData(AuthData auth);
    // Deletes the stored session; the registry keeps its record.
    static QCoro::Task<void> removeAuthData();
};
