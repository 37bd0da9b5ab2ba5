#include "backend/multipart_form.h"

#include "backend/errors.h"
#include "backend/media_type.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

[[noreturn]] void unreadable(const QString &path, const QString &reason)
{
    throw FileError(QStringLiteral("Impossible de lire le fichier « %1 » : %2").arg(path, reason), path);
}

} // namespace

QByteArray quoteMultipartFileName(const QString &name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return quoted;
}

MultipartForm::MultipartForm(const QList<UploadFile> &files)
{
    // Random, so that no file's bytes can contain it by chance; hexadecimal, so that it needs no quoting.
    quint32 random[6];
    QRandomGenerator::system()->fillRange(random);
    _boundary = "tallyvane-" + QByteArray(reinterpret_cast<const char *>(random), sizeof(random)).toHex();

    QByteArray text;
    for (const UploadFile &upload : files) {
        auto file = std::make_unique<QFile>(upload.path);
        // Unbuffered: the sender reads large slices itself, which QFile's buffer would only copy once more.
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            unreadable(upload.path, file->errorString());
        text += "--" + _boundary + "\r\n";
        text += "Content-Disposition: form-data; name=\"" + upload.fieldName + "\"; filename=\""
                + quoteMultipartFileName(QFileInfo(upload.path).fileName()) + "\"\r\n";
        text += "Content-Type: " + getMediaType(upload.path).value_or(QByteArrayLiteral("application/octet-stream"))
                + "\r\n\r\n";
        _pieces.push_back({text, nullptr, text.size()});
        const qint64 size = file->size();
        _pieces.push_back({{}, std::move(file), size});
        text = "\r\n";
    }
    text += "--" + _boundary + "--\r\n";
    _pieces.push_back({text, nullptr, text.size()});
}

MultipartForm::~MultipartForm() = default;

QByteArray MultipartForm::Piece::readSlice(qint64 length)
{
    QByteArray slice(length, Qt::Uninitialized);
    const qint64 read = length == 0 ? 0 : file->read(slice.data(), length);
    if (read < 0)
        unreadable(file->fileName(), file->errorString());
    if (read == 0 && length > 0)
        unreadable(file->fileName(), QStringLiteral("le fichier a raccourci pendant l'envoi"));
    slice.truncate(read);
    return slice;
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + _boundary;
}

qint64 MultipartForm::size() const
{
    qint64 total = 0;
    for (const Piece &piece : _pieces)
        total += piece.size;
    return total;
}
