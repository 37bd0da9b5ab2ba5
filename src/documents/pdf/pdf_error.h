#pragma once

#include <QString>
#include <stdexcept>

// The PDF writer refused an operation; `code` and `detail` are its own error numbers.
class PdfError : public std::runtime_error
{
public:
    PdfError(unsigned long code, unsigned long detail, const QString &operation)
        : std::runtime_error(QStringLiteral("PDF writer error 0x%1 (detail %2) in %3")
                                 .arg(code, 4, 16, QLatin1Char('0'))
                                 .arg(detail)
                                 .arg(operation)
                                 .toStdString()),
          code(code),
          detail(detail)
    { }

    unsigned long code;
    unsigned long detail;
};

// A packaged asset that a document needs could not be read or decoded.
class AssetError : public std::runtime_error
{
public:
    explicit AssetError(const QString &message) : std::runtime_error(message.toStdString()) { }
};
