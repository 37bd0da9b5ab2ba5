/*
 * Implements user accounts over the database: creating users, signing in with a matricule and
 * password, turning bearer tokens into sessions, and changing passwords. Each method works through
 * Database read or write callbacks with a UserStore. Password hashing and checking happen before
 * or between those callbacks, never inside them. Only a digest of a token is stored; the raw token
 * is returned once, by signIn. The injected clock gives epoch seconds, which set the creation
 * stamp and token expiry.
 */
#include "auth/accounts.h"

#include "auth/secrets.h"

namespace devserver {

namespace {

// Characters, not bytes, of a UTF-8 text without its surrounding white space.
std::size_t trimmedLength(std::string_view text)
{
    // Text made only of white space counts as zero characters, so "     " is refused.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::size_t characters = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
        // characters. "ééééé" is 10 bytes but 5 characters.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    }
    return characters;
}

} // namespace

bool Accounts::isLongEnough(std::string_view password)
{
    return trimmedLength(password) >= minimumPasswordLength;
}

Accounts::Accounts(Database &database, std::int64_t tokenLifetimeSeconds, Clock clock)
    : _database(database), _tokenLifetime(tokenLifetimeSeconds), _clock(std::move(clock))
{ }

UserRecord Accounts::create(const NewAccount &account) const
{
    // The row id and public id are left empty here; the record returned is the one the insert
    // gives back.
    UserRecord user{0,
                    {},
                    account.matricule,
                    account.fullName,
                    account.phoneNumber,
                    account.isFemale,
                    isoUtc(_clock()),
                    hashPassword(account.password)};
    return _database.write([&](const Connection &connection) { return UserStore(connection).insert(user); });
}

std::optional<SignIn> Accounts::signIn(const std::string &matricule, const std::string &password) const
{
    const auto user =
        _database.read([&](const Connection &connection) { return UserStore(connection).byMatricule(matricule); });
    if (!user) {
        // Even for an unknown matricule a password check is run against a dummy hash before
        // failing.
        verifyAgainstDummy(password);
        return std::nullopt;
    }
    if (!verifyPassword(user->passwordHash, password))
        return std::nullopt;

    // The raw token goes back to the caller, and only its digest is written.
    const auto token = randomHex(32);
    const auto now = _clock();
    _database.write([&](const Connection &connection) {
        const UserStore users(connection);
        // Expired tokens are purged at each sign-in, in the same write that adds the new token.
        users.purgeExpiredTokens(now);
        // With a lifetime of 28800, a token made at 1,000,000 expires at 1,028,800.
        users.addToken(tokenDigest(token), user->rowId, now + _tokenLifetime);
    });
    return SignIn{user->publicId, token};
}

std::optional<Session> Accounts::session(std::string_view bearerToken) const
{
    const auto digest = tokenDigest(bearerToken);
    // byToken is given the current time, so an expired token yields no session.
    const auto user =
        _database.read([&](const Connection &connection) { return UserStore(connection).byToken(digest, _clock()); });
    if (!user)
        return std::nullopt;
    return Session{*user, digest};
}

PasswordChange Accounts::changePassword(const Session &session, const std::string &oldPassword,
                                        const std::string &newPassword) const
{
    // The user is re-read by public id so the hash checked is the current one, not the session's
    // copy.
    const auto current = _database.read(
        [&](const Connection &connection) { return UserStore(connection).byPublicId(session.user.publicId); });
    if (!current || !verifyPassword(current->passwordHash, oldPassword))
        return PasswordChange::WrongPassword;
    // The old password is checked first, so TooShort is only ever reported to someone who knew it.
    if (!isLongEnough(newPassword))
        return PasswordChange::TooShort;

    const auto hash = hashPassword(newPassword);
    // The new hash and the revocation of the user's other tokens go in one write.
    _database.write([&](const Connection &connection) {
        const UserStore users(connection);
        users.setPasswordHash(current->rowId, hash);
        users.revokeTokensExcept(current->rowId, session.tokenDigest);
    });
    return PasswordChange::Changed;
}

} // namespace devserver
