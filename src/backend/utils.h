#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Request headers in the order they are sent: name → value.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// Search criteria in their own iteration order; a null QVariant is an absent value, a QStringList a list.
using QueryMap = QList<QPair<QString, QVariant>>;

class Utils
{
public:
    // "Authorization: Bearer <token>" of the registered session, plus the JSON content type when asked.
    // Throws RegistryError when no session record is registered.
    static HeaderList getRequestHeader(bool jsonContentType = false);
    // "Basic " + Base64(UTF-8 of matricule ":" password).
    static QByteArray buildBasicAuthorization(const QString &matricule, const QString &password);
    // key=value pairs joined by "&"; absent values skipped, lists joined by ",", values percent-encoded.
    static QString getQueryParams(const QueryMap &map);
    // One path segment, every byte outside RFC 3986's unreserved set percent-encoded.
    static QByteArray encodePathSegment(const QString &segment);

    // DD/MM/YYYY from the date's own calendar fields (local time for a local date); the year unpadded.
    static QString formatDateTime(const QDateTime &date);
    // Two digits at least: 7 gives "07", 12 gives "12".
    static QString addTrailingZero(int n);
    // 30 days of 86,400 seconds later, added to the instant: across a daylight-saving change the
    // clock time moves by the hour and the calendar day stays.
    static QDateTime futureDate(const QDateTime &date);
};
