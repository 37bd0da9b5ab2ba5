#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Puts generated PDF documents on the user's disk, where the user says.
class GeneratePdf
{
public:
    // One document through the save dialog ("Fichiers PDF"). The saved path, nothing when cancelled;
    // write errors are thrown.
    static QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString suggestedName);

    // Each non-empty document i as <folder>/<names[i]>.pdf in a folder the user picks, one after the
    // other, replacing files of the same name. The folder, or nothing when the lists do not pair up, the
    // user cancels or a write fails (files written before the failure stay). Never throws; the reason
    // goes to the debug log.
    static QCoro::Task<std::optional<QString>> saveMultipleFiles(QList<QByteArray> documents, QStringList names);
};
