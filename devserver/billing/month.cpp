/*
 * Normalizes billing months to "YYYY-MM" text from three sources: typed month text, spreadsheet
 * date serials and DD/MM/YYYY dates. Each path splits or converts its input, checks the pieces
 * with digits, and formats them through monthText. monthText also enforces the year and month
 * ranges, so every result that is not empty has the same seven-character shape.
 */
#include "billing/month.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace devserver {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs are trimmed. An all-blank text gives an empty view, which then fails
    // every size check.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits only, exactly `width` of them.
std::optional<int> digits(std::string_view text, std::size_t width)
{
    if (text.size() != width)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The width is at most four here, so the value cannot overflow an int.
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::string> monthText(int year, int month)
{
    // Years 0 to 9999 keep %04d at exactly four digits. Month 0 or 13 passes digits but is refused
    // here.
    if (year < 0 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d", year, month);
    return std::string(buffer);
}

} // namespace

std::optional<std::string> parseMonthText(std::string_view text)
{
    text = trimmed(text);
    // The two accepted shapes are told apart by where the separator sits: "2024-03" has '-' at
    // index 4, and "03/2024" has '/' at index 2.
    if (text.size() == 7 && text[4] == '-') {
        const auto year = digits(text.substr(0, 4), 4);
        const auto month = digits(text.substr(5), 2);
        if (year && month)
            return monthText(*year, *month);
    }
    if (text.size() == 7 && text[2] == '/') {
        const auto month = digits(text.substr(0, 2), 2);
        const auto year = digits(text.substr(3), 4);
        if (year && month)
            return monthText(*year, *month);
    }
    return std::nullopt;
}

std::optional<std::string> monthOfSerial(double serial, bool date1904)
{
    // The finite check keeps NaN and infinity away from the floor and cast below. Serials under 1
    // are refused.
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465) // up to 31/12/9999
        return std::nullopt;
    using namespace std::chrono;
    // In the 1900 system serial 45352 gives 1899-12-30 plus 45352 days, which is 2024-03-01, so
    // "2024-03".
    const sys_days epoch = date1904 ? sys_days(year{1904} / January / 1) : sys_days(year{1899} / December / 30);
    // The fractional part is a time of day, and floor drops it: 45352.75 is still 2024-03.
    const year_month_day day(epoch + days(static_cast<long>(std::floor(serial))));
    return monthText(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())));
}

std::optional<std::string> firstMonthFrom(std::string_view frenchDate)
{
    frenchDate = trimmed(frenchDate);
    if (frenchDate.size() != 10 || frenchDate[2] != '/' || frenchDate[5] != '/')
        return std::nullopt;
    const auto dayNumber = digits(frenchDate.substr(0, 2), 2);
    const auto monthNumber = digits(frenchDate.substr(3, 2), 2);
    const auto yearNumber = digits(frenchDate.substr(6), 4);
    if (!dayNumber || !monthNumber || !yearNumber)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                              day{static_cast<unsigned>(*dayNumber)}};
    // ok() refuses days that the month lacks, such as 31/04/2024 or 29/02/2023.
    if (!date.ok())
        return std::nullopt;
    // A date on the first is its own month. Any later day rolls forward, and year_month arithmetic
    // carries December into January: "15/12/2024" gives "2025-01", while "15/12/9999" reaches year
    // 10000, which monthText refuses.
    if (date.day() == day{1})
        return monthText(*yearNumber, *monthNumber);
    const year_month next = year_month(date.year(), date.month()) + months(1);
    return monthText(static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())));
}

} // namespace devserver
