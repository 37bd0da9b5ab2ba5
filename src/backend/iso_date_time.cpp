#include "backend/iso_date_time.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Capture groups of both forms: year, then month and day, or week and weekday, or day of the year; hours,
// minutes, seconds, fraction digits, zone.
enum Group { Year = 1, Month, Day, Week, Weekday, YearDay, Hours, Minutes, Seconds, Fraction, Zone };

const QRegularExpression &extendedForm()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(?:(\d{2})-(\d{2})|W(\d{2})-(\d)|(\d{3}))(?:[Tt ](\d{2})(?::(\d{2})(?::(\d{2}))?)?(?:[.,](\d+))?)"
        R"(([Zz]|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    return pattern;
}

const QRegularExpression &basicForm()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})(?:(\d{2})(\d{2})|W(\d{2})(\d)|(\d{3}))(?:[Tt](\d{2})(?:(\d{2})(\d{2})?)?(?:[.,](\d+))?)"
        R"(([Zz]|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    return pattern;
}

int number(const QRegularExpressionMatch &match, Group group)
{
    return match.captured(group).toInt();
}

QDate dateOf(const QRegularExpressionMatch &match)
{
    const int year = number(match, Year);
    if (match.hasCaptured(Month))
        return QDate(year, number(match, Month), number(match, Day));
    if (match.hasCaptured(YearDay)) {
        const int yearDay = number(match, YearDay);
        const QDate first(year, 1, 1);
        return yearDay >= 1 && yearDay <= first.daysInYear() ? first.addDays(yearDay - 1) : QDate();
    }
    // Week 1 is the week holding 4 January; 28 December is always in the year's last week.
    const int week = number(match, Week);
    const int weekday = number(match, Weekday);
    if (week < 1 || week > QDate(year, 12, 28).weekNumber() || weekday < 1 || weekday > 7)
        return {};
    const QDate fourthOfJanuary(year, 1, 4);
    return fourthOfJanuary.addDays(-(fourthOfJanuary.dayOfWeek() - 1) + (week - 1) * 7 + (weekday - 1));
}

// Milliseconds since midnight (86,400,000 for 24:00, more for a leap second), or -1.
qint64 timeOf(const QRegularExpressionMatch &match)
{
    const int hours = number(match, Hours);
    const int minutes = number(match, Minutes);
    const int seconds = number(match, Seconds);
    const QString fraction = match.captured(Fraction);
    if (hours > 24 || minutes > 59 || seconds > 60)
        return -1;
    if (hours == 24 && (minutes != 0 || seconds != 0 || fraction.count(u'0') != fraction.size()))
        return -1;
    // The fraction belongs to the last component given; truncated so it never reaches the next millisecond.
    const qint64 unit = match.hasCaptured(Seconds) ? 1000 : match.hasCaptured(Minutes) ? 60'000 : 3'600'000;
    const qint64 fractionMs =
        fraction.isEmpty() ? 0 : qint64(std::floor(QStringLiteral("0.%1").arg(fraction).toDouble() * double(unit)));
    return hours * 3'600'000LL + minutes * 60'000LL + seconds * 1000LL + fractionMs;
}

} // namespace

QDateTime parseIsoDateTime(const QString &text)
{
    QRegularExpressionMatch match = extendedForm().match(text);
    if (!match.hasMatch())
        match = basicForm().match(text);
    if (!match.hasMatch())
        return {};
    const QDate date = dateOf(match);
    if (!date.isValid())
        return {};
    if (!match.hasCaptured(Hours))
        return QDateTime(date, QTime(0, 0));
    const qint64 time = timeOf(match);
    if (time < 0)
        return {};
    // 24:00 and a leap second run into the next day or minute.
    const QDateTime wall = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(time);

    const QString zone = match.captured(Zone);
    if (zone.isEmpty())
        return QDateTime(wall.date(), wall.time());
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return wall;
    const QString digits = QString(zone).remove(u':');
    const int offsetHours = digits.mid(1, 2).toInt();
    const int offsetMinutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    if (offsetHours > 23 || offsetMinutes > 59)
        return {};
    const int offset = (offsetHours * 3600 + offsetMinutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    return QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, offset);
}
