#pragma once

#include "platform/file_opener.h"

#include <QStringList>

// For tests: notes every file it is asked to open and starts nothing.
class RecordingFileOpener : public FileOpener
{
public:
    // Puts a new recorder in place process-wide and returns it.
    static RecordingFileOpener &install();

    bool openFile(const QString &path) override;

    const QStringList &openedFiles() const { return _openedFiles; }
    // The answer openFile gives from now on (true unless set).
    void setSucceeds(bool succeeds) { _succeeds = succeeds; }

private:
    QStringList _openedFiles;
    bool _succeeds = true;
};
