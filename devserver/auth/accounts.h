#pragma once

#include "auth/clock.h"
#include "storage/database.h"
#include "storage/user_store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct SignIn
{
    std::string userId; // the user's public identifier
    std::string accessToken;
};

// The signed-in user behind a bearer token.
struct Session
{
    UserRecord user;
    std::string tokenDigest;
};

struct NewAccount
{
    std::string matricule;
    std::string fullName;
    std::string phoneNumber;
    bool isFemale = false;
    std::string password;
};

enum class PasswordChange { Changed, WrongPassword, TooShort };

// Sign-in, bearer tokens and passwords. Hashing runs outside the database lock: argon2id takes a good
// fraction of a second and must not hold up every other request.
class Accounts
{
public:
    // Below this many characters (spaces at either end not counted) a new password is refused: the
    // client asks for at least that many in the current-password field, so a shorter one would lock the
    // user out of the next change.
    static constexpr std::size_t minimumPasswordLength = 5;
    static bool isLongEnough(std::string_view password);

    Accounts(Database &database, std::int64_t tokenLifetimeSeconds, Clock clock);

    UserRecord create(const NewAccount &account) const;
    std::optional<SignIn> signIn(const std::string &matricule, const std::string &password) const;
    std::optional<Session> session(std::string_view bearerToken) const;
    // On success every other token of the user is revoked; the one that made the change stays valid.
    PasswordChange changePassword(const Session &session, const std::string &oldPassword,
                                  const std::string &newPassword) const;

private:
    Database &_database;
    std::int64_t _tokenLifetime;
    Clock _clock;
};

} // namespace devserver
