#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// Puts the spreadsheet of missing files that the backend returns on the user's disk.
class GenerateFile
{
public:
    // The bytes unchanged through the save dialog ("Fichiers XLSX", suggested "missing_file.xlsx"). The
    // saved path, nothing when cancelled; write errors are thrown.
    static QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes);
};
