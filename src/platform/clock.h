#pragma once

#include <QDateTime>
#include <functional>

// The one source of "now" for code whose output depends on the date (the invoice's dates), so that
// tests can fix the day.
namespace Clock {

QDateTime now();
// Replaces the source of "now"; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
