#pragma once

#include <QString>
#include <optional>

// How the pickers show a chosen file.
class FilePickerUtils
{
public:
    // The text after the path's last separator ("\" or "/"), the whole text when it holds none.
    static QString getFileName(const QString &path);
    // The file's length read from disk now: "<n> ko" below 1000 units of 1024 bytes, "<x.xx> Mo" from
    // there on (1 024 000 bytes already give "0.98 Mo"). Nothing when the length cannot be read.
    static std::optional<QString> getFileSize(const QString &path);
};
