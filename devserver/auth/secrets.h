#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace devserver {

// Random identifiers, password hashes and token digests, all from libsodium.

// Lower-case hexadecimal text of `bytes` random bytes.
std::string randomHex(std::size_t bytes);

// argon2id hash in libsodium's self-describing text form.
std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string &hash, std::string_view password);
// Spends the time of one verification, so an unknown matricule answers as slowly as a known one.
void verifyAgainstDummy(std::string_view password);

// SHA-256 of a bearer token: only the digest is stored, so a copy of the database opens no session.
std::string tokenDigest(std::string_view token);

// Matricule and password of an "Authorization: Basic ..." header value, or nothing when malformed.
std::optional<std::pair<std::string, std::string>> parseBasicAuthorization(std::string_view header);

} // namespace devserver
