#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Billing months are "YYYY-MM" texts, which sort in calendar order.

// "2024-03" from "2024-03" or "03/2024" (surrounding spaces allowed), or nothing.
std::optional<std::string> parseMonthText(std::string_view text);
// The month of a spreadsheet date serial (days since 1899-12-30, or since 1904-01-01 for 1904 workbooks).
std::optional<std::string> monthOfSerial(double serial, bool date1904);
// The first month that starts on or after a DD/MM/YYYY date: "15/03/2024" gives "2024-04",
// "01/03/2024" gives "2024-03". Nothing when the text is not a valid date.
std::optional<std::string> firstMonthFrom(std::string_view frenchDate);

} // namespace devserver
