#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Content type of an uploaded workbook part, from its path; none for anything but .xlsx/.xlsm/.xlsb.
// The backend expects the subtype "xlms" for .xlsm files, letters swapped as they are.
std::optional<QByteArray> getMediaType(const QString &path);
