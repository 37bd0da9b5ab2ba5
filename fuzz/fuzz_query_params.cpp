// Utils::getQueryParams over criteria built from the input: absent values are skipped, every other value
// gives one "key=value" whose value holds only unreserved characters and percent escapes and decodes
// back to the value's text (a list joined by commas).
#include "backend/utils.h"
#include "fuzz_checks.h"

#include <QStringList>
#include <QUrl>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString consumeText(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(64);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool isEncodedByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayView("-_.!~*'()%").contains(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QueryMap criteria;
    QStringList expectedValues;
    const int count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        // Keys are the screens' own words: letters only, so "&" and "=" in the output are separators.
        QString key;
        for (const QChar c : consumeText(input))
            if (c.isLetter() && c.unicode() < 0x80)
                key += c;
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            criteria.append({key, QVariant()});
            break;
        case 1: {
            const QString text = consumeText(input);
            criteria.append({key, text});
            expectedValues.append(key + u'=' + text);
            break;
        }
        default: {
            QStringList list;
            const int elements = input.ConsumeIntegralInRange(0, 4);
            for (int e = 0; e < elements; ++e)
                list.append(consumeText(input));
            criteria.append({key, list});
            expectedValues.append(key + u'=' + list.join(u','));
            break;
        }
        }
    }

    const QString query = Utils::getQueryParams(criteria);
    FUZZ_CHECK(query.isEmpty() == expectedValues.isEmpty());
    if (query.isEmpty())
        return 0;
    const QStringList parameters = query.split(u'&');
    FUZZ_CHECK(parameters.size() == expectedValues.size());
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const qsizetype equals = parameters.at(i).indexOf(u'=');
        FUZZ_CHECK(equals >= 0);
        const QByteArray encoded = parameters.at(i).mid(equals + 1).toLatin1();
        for (const char c : encoded)
            FUZZ_CHECK(isEncodedByte(c));
        const QString decoded =
            parameters.at(i).left(equals + 1) + QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
        FUZZ_CHECK(decoded == expectedValues.at(i));
    }
    return 0;
}
