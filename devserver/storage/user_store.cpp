/*
 * Reads and writes the users and tokens tables through one borrowed connection. Every user lookup
 * shares userColumns and readUser, whose column orders must stay in step. Tokens are kept only as
 * digests: byToken matches digest and expiry together, while revokeTokensExcept and
 * purgeExpiredTokens delete rows.
 */
#include "storage/user_store.h"

#include "auth/secrets.h"

namespace devserver {

namespace {

// The trailing space lets a WHERE or JOIN clause be appended directly.
constexpr std::string_view userColumns =
    "SELECT users.id, public_id, matricule, full_name, phone_number, is_female, register_at, password_hash FROM users ";

UserRecord readUser(const Statement &row)
{
    // is_female is stored as an integer, and any nonzero value reads as true.
    return UserRecord{row.integer(0), row.text(1),         row.text(2), row.text(3),
                      row.text(4),    row.integer(5) != 0, row.text(6), row.text(7)};
}

} // namespace

std::int64_t UserStore::count() const
{
    auto statement = _connection.prepare("SELECT COUNT(*) FROM users");
    // COUNT(*) always yields exactly one row, so the step result needs no check.
    statement.step();
    return statement.integer(0);
}

UserRecord UserStore::insert(UserRecord user) const
{
    // Whatever publicId the caller passed is replaced by a fresh random one.
    user.publicId = randomHex(12);
    _connection
        .prepare("INSERT INTO users (public_id, matricule, full_name, phone_number, is_female, register_at, "
                 "password_hash) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, user.publicId)
        .bind(2, user.matricule)
        .bind(3, user.fullName)
        .bind(4, user.phoneNumber)
        .bind(5, user.isFemale)
        .bind(6, user.registerAt)
        .bind(7, user.passwordHash)
        .run();
    // Read right after run, before any other insert on the connection, this is the new user's row
    // id.
    user.rowId = _connection.lastInsertId();
    return user;
}

std::optional<UserRecord> UserStore::byMatricule(std::string_view matricule) const
{
    // _one binds the value as the single text parameter.
    return _one("WHERE matricule = ?", matricule);
}

std::optional<UserRecord> UserStore::byPublicId(std::string_view publicId) const
{
    return _one("WHERE public_id = ?", publicId);
}

std::optional<UserRecord> UserStore::_one(std::string_view whereClause, std::string_view value) const
{
    auto statement = _connection.prepare(std::string(userColumns) + std::string(whereClause));
    statement.bind(1, value);
    if (!statement.step())
        return std::nullopt;
    return readUser(statement);
}

void UserStore::setPasswordHash(std::int64_t rowId, const std::string &hash) const
{
    _connection.prepare("UPDATE users SET password_hash = ? WHERE id = ?").bind(1, hash).bind(2, rowId).run();
}

void UserStore::addToken(const std::string &digest, std::int64_t userRowId, std::int64_t expiresAt) const
{
    _connection.prepare("INSERT INTO tokens (token_digest, user_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, digest)
        .bind(2, userRowId)
        .bind(3, expiresAt)
        .run();
}

std::optional<UserRecord> UserStore::byToken(const std::string &digest, std::int64_t now) const
{
    auto statement = _connection.prepare(std::string(userColumns)
                                         + "JOIN tokens ON tokens.user_id = users.id "
                                           "WHERE tokens.token_digest = ? AND tokens.expires_at > ?");
    statement.bind(1, digest).bind(2, now);
    if (!statement.step())
        return std::nullopt;
    return readUser(statement);
}

void UserStore::revokeTokensExcept(std::int64_t userRowId, const std::string &keptDigest) const
{
    // Deletes every other token of this user and keeps the given one. A digest the user does not
    // hold removes them all.
    _connection.prepare("DELETE FROM tokens WHERE user_id = ? AND token_digest <> ?")
        .bind(1, userRowId)
        .bind(2, keptDigest)
        .run();
}

void UserStore::purgeExpiredTokens(std::int64_t now) const
{
    _connection.prepare("DELETE FROM tokens WHERE expires_at <= ?").bind(1, now).run();
}

} // namespace devserver
