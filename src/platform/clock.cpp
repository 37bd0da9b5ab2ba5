/*
 * Holds a replaceable source of the current time; while none is set, now() reads the system clock.
 */
#include "platform/clock.h"

namespace Clock {
namespace {

std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> current;
    return current;
}

} // namespace

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void setSource(std::function<QDateTime()> newSource)
{
    source() = std::move(newSource);
}

} // namespace Clock
