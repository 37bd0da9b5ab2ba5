#pragma once

#include <QDateTime>
#include <QString>

// Reads an ISO 8601 date, alone or with a time of day, in the extended (2024-03-05T10:20:30+01:00) or the
// basic form (20240305T102030+0100): calendar, ordinal (2024-065) or week dates (2024-W10-2); hours alone,
// hours and minutes, or with seconds; a decimal fraction of the last of them (kept to the millisecond);
// 24:00 as the end of the day; "T" or "t" (a space in the extended form); "Z", "z", ±hh, ±hhmm or ±hh:mm.
// Without a zone it is local time; a date alone is its local midnight. An invalid QDateTime for anything
// else, including dates without a day (2024-03) and impossible dates or times.
QDateTime parseIsoDateTime(const QString &text);
