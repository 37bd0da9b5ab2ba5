/*
 * Wraps libsodium for the server's secrets: random hex identifiers, argon2id password hashes and
 * their checks, SHA-256 token digests, and the decoding of HTTP Basic credentials. Each public
 * function reaches ensureSodium before any libsodium call, directly or through randomHex,
 * hashPassword and verifyPassword, so the library is started on first use whatever the call order.
 * toHex serves both randomHex and tokenDigest. verifyAgainstDummy reuses hashPassword and
 * verifyPassword on a hash it makes once.
 */
#include "auth/secrets.h"

#include <cctype>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

void ensureSodium()
{
    // The function-local static runs sodium_init only once. A negative result is kept, so every
    // later call throws again rather than retrying.
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string toHex(const unsigned char *data, std::size_t size)
{
    // sodium_bin2hex writes a terminating NUL, so the buffer needs two characters per byte plus
    // one: 4 bytes need 9, and pop_back then drops the NUL to leave 8 hex digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Casting to unsigned char keeps std::tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

} // namespace

std::string randomHex(std::size_t bytes)
{
    ensureSodium();
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return toHex(buffer.data(), buffer.size());
}

std::string hashPassword(std::string_view password)
{
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // On success hash holds NUL-terminated text, which the return copies into a std::string.
    return hash;
}

bool verifyPassword(const std::string &hash, std::string_view password)
{
    ensureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstDummy(std::string_view password)
{
    // The dummy hash is built once, on the first call, from a random password. The verification's
    // result is discarded because only the time it takes matters.
    static const std::string dummy = hashPassword(randomHex(16));
    verifyPassword(dummy, password);
}

std::string tokenDigest(std::string_view token)
{
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(token.data()), token.size());
    return toHex(digest, sizeof digest);
}

std::optional<std::pair<std::string, std::string>> parseBasicAuthorization(std::string_view header)
{
    constexpr std::string_view scheme = "Basic ";
    if (!startsWithIgnoringCase(header, scheme))
        return std::nullopt;
    std::string_view encoded = header.substr(scheme.size());
    // Spaces on either side of the base64 text are dropped, so extra spaces after "Basic" or at
    // the end still decode.
    while (!encoded.empty() && encoded.front() == ' ')
        encoded.remove_prefix(1);
    while (!encoded.empty() && encoded.back() == ' ')
        encoded.remove_suffix(1);

    ensureSodium();
    // Decoded bytes never outnumber the encoded characters, so encoded.size() is enough room. The
    // buffer is trimmed to the decoded length afterwards.
    std::string decoded(encoded.size(), '\0');
    std::size_t length = 0;
    const char *end = nullptr;
    // With no ignored characters, decoding stops at the first byte that is not base64. Comparing
    // end with the end of the text refuses such trailing bytes instead of accepting the decoded
    // prefix.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(decoded.data()), decoded.size(), encoded.data(),
                          encoded.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != encoded.data() + encoded.size())
        return std::nullopt;
    decoded.resize(length);

    // Splitting at the first colon leaves any later colon in the password: "a:b:c" gives matricule
    // "a" and password "b:c". An empty side is still returned.
    const auto colon = decoded.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return std::pair{decoded.substr(0, colon), decoded.substr(colon + 1)};
}

} // namespace devserver
