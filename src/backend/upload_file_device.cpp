/*
 * Wraps a QFile in an unbuffered read-only device whose length stays at the file's size when
 * opened. Reads fail once the file yields less, and a read that has begun blocks any rewind.
 */
#include "backend/upload_file_device.h"

#include "backend/errors.h"

#include <algorithm>

QString unreadableFileMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible de lire le fichier « %1 » : %2").arg(path, reason);
}

UploadFileDevice::UploadFileDevice(const QString &path, QObject *parent) : QIODevice(parent), _file(path)
{
    // Unbuffered, both: the network layer reads large slices itself, which buffers would only copy again.
    if (!_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileError(unreadableFileMessage(path, _file.errorString()), path);
    _size = _file.size();
    // Only the device's position goes through QIODevice, so it is opened here and kept in step
    // with the file.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool UploadFileDevice::seek(qint64 position)
{
    // readData measures what is left from pos(), so the device and the file must move together.
    return QIODevice::seek(position) && _file.seek(position);
}

bool UploadFileDevice::reset()
{
    // Once any byte has gone out, a rewind fails, so the body cannot be sent a second time.
    return !_started && seek(0);
}

qint64 UploadFileDevice::readData(char *data, qint64 maxSize)
{
    // After one failure every later read fails too, with the same error string.
    if (!_failure.isEmpty())
        return -1;
    // This caps reads at the announced length: with _size 1000, pos 990 and maxSize 64, only 10
    // bytes are read, and a grown file's extra bytes are never sent.
    const qint64 wanted = std::min(maxSize, _size - pos());
    if (wanted <= 0)
        return 0;
    _started = true;
    const qint64 read = _file.read(data, wanted);
    if (read < 0)
        return _fail(_file.errorString());
    // End of file before _size is reached means the file got shorter after it was opened.
    if (read == 0)
        return _fail(QStringLiteral("le fichier a raccourci pendant l'envoi"));
    return read;
}

qint64 UploadFileDevice::_fail(const QString &reason)
{
    _failure = unreadableFileMessage(_file.fileName(), reason);
    setErrorString(_failure);
    return -1;
}
