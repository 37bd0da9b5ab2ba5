// HttpError::parse over any status and reply text: it never throws, keeps exactly one of message and
// data, keeps the text whole as the message, and prints.
#include "backend/http_error.h"
#include "fuzz_checks.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int status = input.ConsumeIntegralInRange(0, 999);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    const HttpError error = HttpError::parse(status, text);
    FUZZ_CHECK(error.code() == status);
    FUZZ_CHECK(error.message().has_value() != error.data().has_value());
    if (error.message())
        FUZZ_CHECK(*error.message() == text);
    if (error.data() && error.data()->data)
        FUZZ_CHECK(error.data()->data->is_object());
    FUZZ_CHECK(error.toString().startsWith(QLatin1String("HttpError: code: ")));
    return 0;
}
