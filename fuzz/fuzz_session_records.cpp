// The session and user records: a sign-in reply, a stored session and a user reply all decode the same
// way (JSON text → object → record). A stored session must read back exactly as it was written.
#include "backend/auth_data.h"
#include "backend/user_model.h"
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    expectDecodeErrorsOnly([&] {
        const Json value = JsonReader::parse(text);
        expectDecodeErrorsOnly([&] {
            const UserModel user = UserModel::fromJson(value);
            FUZZ_CHECK(!user.registerAt || user.registerAt->isValid());
        });
        const AuthData auth = AuthData::fromJson(value);
        const AuthData stored = AuthData::fromJson(JsonReader::parse(JsonReader::toQString(auth.toMap().dump())));
        FUZZ_CHECK(stored.id == auth.id && stored.accessToken == auth.accessToken);
    });
    return 0;
}
