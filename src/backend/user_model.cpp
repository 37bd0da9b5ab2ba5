#include "backend/user_model.h"

#include "backend/errors.h"

#include <QRegularExpression>

namespace {

// ISO 8601: a date alone, or a date and time with optional seconds, fraction and zone.
QDateTime parseIso8601(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return {};
    if (match.captured(4).isEmpty())
        return QDateTime(date, QTime(0, 0));
    const int millis = match.captured(7).isEmpty() ? 0 : match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), millis);
    if (!time.isValid())
        return {};
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    if (zone == QLatin1String("Z"))
        return QDateTime(date, time, Qt::UTC);
    const QString digits = QString(zone).remove(u':');
    const int hours = digits.mid(1, 2).toInt();
    const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return {};
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

} // namespace

UserModel UserModel::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "UserModel");
    UserModel user;
    user.matricule = JsonReader::requireText(object, "matricule");
    user.fullName = JsonReader::requireText(object, "fullName");
    user.phoneNumber = JsonReader::requireText(object, "phoneNumber");
    user.isFemale = JsonReader::requireBool(object, "isFemale");
    if (const std::optional<QString> registerAt = JsonReader::optionalText(object, "registerAt")) {
        const QDateTime parsed = parseIso8601(*registerAt);
        if (!parsed.isValid())
            throw JsonFormatError(QStringLiteral("member \"registerAt\": not an ISO 8601 date: %1").arg(*registerAt));
        user.registerAt = parsed;
    }
    user.id = JsonReader::requireText(object, "_id");
    return user;
}
