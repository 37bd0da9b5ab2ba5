#pragma once

#include <QString>
#include <memory>

// Opens a file with the application the operating system associates with its type, behind one interface
// so tests can record the request instead of starting a program.
class FileOpener
{
public:
    virtual ~FileOpener() = default;

    // False when no application could be started for it.
    virtual bool openFile(const QString &path) = 0;

    // The opener the application uses: the desktop's own unless replaced.
    static FileOpener &instance();
    // Replaces the opener process-wide (a recording one, for tests); nullptr restores the desktop's.
    static void setInstance(std::unique_ptr<FileOpener> opener);
};
