#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

// A picked workbook as the body of one upload part: exactly as long as it was when the form was made,
// since that length is announced before the first byte goes out. A file that has shrunk meanwhile would
// end the body short and the backend would take a cut workbook for a whole one: the read that finds it
// shorter fails instead, and failure() says which file and why. The body is read once only: the network
// layer asks to start over when a connection drops mid-request, and an upload is never sent twice (a
// traffic workbook registered twice is billed twice).
class UploadFileDevice : public QIODevice
{
    Q_OBJECT
public:
    // Opens the file; throws FileError, naming it, when it cannot.
    UploadFileDevice(const QString &path, QObject *parent);

    bool isSequential() const override { return false; }
    qint64 size() const override { return _size; }
    bool seek(qint64 position) override;
    // Back to the start, only while nothing has been read.
    bool reset() override;

    // Why a read failed, naming the file; empty while none has.
    QString failure() const { return _failure; }
    QString path() const { return _file.fileName(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 _fail(const QString &reason);

    QFile _file;
    qint64 _size = 0;
    bool _started = false;
    QString _failure;
};

// The message of a FileError for `path`.
QString unreadableFileMessage(const QString &path, const QString &reason);
