#pragma once

#include "storage/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct UserRecord
{
    std::int64_t rowId = 0;
    std::string publicId;
    std::string matricule;
    std::string fullName;
    std::string phoneNumber;
    bool isFemale = false;
    std::string registerAt; // ISO 8601, UTC
    std::string passwordHash;
};

// Users and their bearer tokens (stored as digests, with an expiry in Unix seconds).
class UserStore
{
public:
    explicit UserStore(const Connection &connection) : _connection(connection) { }

    std::int64_t count() const;
    // Fills in rowId and publicId; a matricule already taken throws DatabaseError.
    UserRecord insert(UserRecord user) const;
    std::optional<UserRecord> byMatricule(std::string_view matricule) const;
    std::optional<UserRecord> byPublicId(std::string_view publicId) const;
    void setPasswordHash(std::int64_t rowId, const std::string &hash) const;

    void addToken(const std::string &digest, std::int64_t userRowId, std::int64_t expiresAt) const;
    // The user whose unexpired token has this digest.
    std::optional<UserRecord> byToken(const std::string &digest, std::int64_t now) const;
    void revokeTokensExcept(std::int64_t userRowId, const std::string &keptDigest) const;
    void purgeExpiredTokens(std::int64_t now) const;

private:
    std::optional<UserRecord> _one(std::string_view whereClause, std::string_view value) const;

    const Connection &_connection;
};

} // namespace devserver
