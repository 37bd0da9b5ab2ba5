/*
 * Helpers shared by requests. They build headers from the registered session, encode query strings
 * and path segments, and format and shift dates.
 */
#include "backend/utils.h"

#include "backend/auth_data.h"
#include "backend/unique_instance.h"

#include <QUrl>

HeaderList Utils::getRequestHeader(bool jsonContentType)
{
    HeaderList headers;
    // The token is looked up on each call, so the session record registered at that moment is the
    // one used.
    headers.append({QByteArrayLiteral("Authorization"),
                    QByteArrayLiteral("Bearer ") + locator().get<AuthData>().accessToken.toUtf8()});
    if (jsonContentType)
        headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return headers;
}

QByteArray Utils::buildBasicAuthorization(const QString &matricule, const QString &password)
{
    // Matricule "ab" with password "c" gives "ab:c", which encodes to "Basic YWI6Yw==".
    return QByteArrayLiteral("Basic ") + (matricule + u':' + password).toUtf8().toBase64();
}

QString Utils::getQueryParams(const QueryMap &map)
{
    // RFC 2396's unreserved marks stay as they are, like encodeURIComponent.
    static const QByteArray keep = QByteArrayLiteral("-_.!~*'()");
    QStringList parameters;
    for (const auto &[key, value] : map) {
        // Only null QVariants are skipped. Keys are appended without encoding.
        if (value.isNull())
            continue;
        const QString text =
            value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
        parameters.append(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(text, keep)));
    }
    return parameters.join(u'&');
}

QByteArray Utils::encodePathSegment(const QString &segment)
{
    // With no extra characters kept, only letters, digits and "-._~" stay as they are.
    return QUrl::toPercentEncoding(segment);
}

QString Utils::formatDateTime(const QDateTime &date)
{
    const QDate day = date.date();
    // Day 5, month 3, year 987 gives "05/03/987".
    return addTrailingZero(day.day()) + u'/' + addTrailingZero(day.month()) + u'/' + QString::number(day.year());
}

QString Utils::addTrailingZero(int n)
{
    return n >= 10 ? QString::number(n) : u'0' + QString::number(n);
}

QDateTime Utils::futureDate(const QDateTime &date)
{
    // That is 2,592,000 seconds.
    constexpr qint64 thirtyDays = 30LL * 86'400;
    return date.addSecs(thirtyDays);
}
