#pragma once

#include <QProcess>
#include <QString>

// The real tallyvane-devserver executable, run as a separate process on a free port over its own
// database file, and stopped (SIGTERM) when the object goes.
class DevserverProcess
{
public:
    explicit DevserverProcess(QString databasePath);
    ~DevserverProcess();
    DevserverProcess(const DevserverProcess &) = delete;
    DevserverProcess &operator=(const DevserverProcess &) = delete;

    // Adds a user before the server starts, the password given on stdin as a person would type it.
    // Returns the tool's error output, empty on success.
    QString addUser(const QString &matricule, const QString &password, const QString &fullName) const;

    // Starts the server with --port 0; port() turns non-zero once it prints "listening on N".
    void start();
    int port() const { return _port; }
    bool hasEnded() const { return _process.state() == QProcess::NotRunning; }
    QString baseUrl() const;

private:
    void _readStandardOutput();

    QString _databasePath;
    QProcess _process;
    int _port = 0;
};
