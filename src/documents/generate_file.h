#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// Puts spreadsheets on the user's disk: the one of missing files that the backend returns, and those the
// application writes itself.
class GenerateFile
{
public:
    // The bytes unchanged through the save dialog ("Fichiers XLSX", suggested "missing_file.xlsx"). The
    // saved path, nothing when cancelled; write errors are thrown.
    static QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes);
    // The same under another suggested name.
    static QCoro::Task<std::optional<QString>> saveSpreadsheet(QByteArray bytes, QString suggestedName);
};
