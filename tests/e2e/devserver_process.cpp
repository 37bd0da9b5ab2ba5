/*
 * Runs the devserver executable as child processes for end-to-end tests. addUser runs a separate,
 * short invocation on the same database file, before start launches the long-running server with
 * port 0. As the server's stdout arrives, _readStandardOutput takes the port from its "listening
 * on N" line, and baseUrl builds the address from that port. The destructor stops a running
 * server, first with terminate, then with kill.
 */
#include "devserver_process.h"

#include <QStringList>

DevserverProcess::DevserverProcess(QString databasePath) : _databasePath(std::move(databasePath))
{
    // The server logs one line per request on stderr: kept in the test's output to explain a failure.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The port is learned only through this connection, so port() stays 0 until the event loop
    // delivers the server's output.
    QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { _readStandardOutput(); });
}

DevserverProcess::~DevserverProcess()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    // Each wait is bounded to 5 s, so a server that ignores the signal is killed and teardown
    // cannot hang.
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

QString DevserverProcess::addUser(const QString &matricule, const QString &password, const QString &fullName) const
{
    QProcess tool;
    tool.start(QStringLiteral(DEVSERVER_EXECUTABLE),
               {"--db", _databasePath, "--add-user", matricule, "--full-name", fullName});
    // The password goes through stdin followed by a newline, and closing the channel tells the
    // tool that input has ended.
    tool.write(password.toUtf8() + '\n');
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000))
        return QStringLiteral("--add-user did not finish");
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString::fromUtf8(tool.readAllStandardError());
    return {};
}

void DevserverProcess::start()
{
    _process.start(QStringLiteral(DEVSERVER_EXECUTABLE), {"--port", "0", "--db", _databasePath});
}

QString DevserverProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

void DevserverProcess::_readStandardOutput()
{
    const QString prefix = QStringLiteral("listening on ");
    while (_process.canReadLine()) {
        const QString line = QString::fromUtf8(_process.readLine()).trimmed();
        // For example, "listening on 40123" sets _port to 40123. Other lines are ignored.
        if (line.startsWith(prefix))
            _port = line.mid(prefix.size()).toInt();
    }
}
