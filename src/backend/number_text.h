#pragma once

#include <QString>
#include <optional>

// The text form in which figures are shown: the shortest decimal that reads back as the same value,
// always with a fractional part (12 → "12.0", 0.5 → "0.5"); the exponent form from 1e21 up and below
// 1e-6 ("1e+21", "1.5e-7").
QString formatNumber(double value);

// How screens and printed invoices show an optional figure: its text form, or "N/A" when absent.
QString numberOrNotAvailable(const std::optional<double> &value);
// The same for a count, in plain decimal digits.
QString countOrNotAvailable(const std::optional<qint64> &value);
