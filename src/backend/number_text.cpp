/*
 * Turns doubles into the text figures are shown in. NaN, infinities and zeros are named outright.
 * Other values take to_chars' shortest scientific digits and place them as plain decimal or
 * exponent form by their decimal exponent. Absent values read "N/A".
 */
#include "backend/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits come from to_chars; only their placement is ours.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1)
        digits.erase(1, 1); // the point after the first digit
    const int k = int(digits.size());
    // For 1234.5, to_chars gives "1.2345e+03": digits "12345", k = 5, n = 4.
    const int n = std::stoi(scientific.substr(e + 1)) + 1; // value = 0.digits × 10^n

    std::string text;
    // A whole number is padded with zeros. 1200 gives "1.2e+03", digits "12", n = 4, so the result
    // is "1200.0".
    if (k <= n && n <= 21) {
        text = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        text = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        text = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        const int exponent = n - 1;
        text = digits.substr(0, 1);
        if (k > 1)
            text += '.' + digits.substr(1);
        text += (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    }
    // The digits came from fabs(value), so the sign is added last.
    if (value < 0)
        text.insert(0, 1, '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString numberOrNotAvailable(const std::optional<double> &value)
{
    return value ? formatNumber(*value) : QStringLiteral("N/A");
}

QString countOrNotAvailable(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("N/A");
}
