#include "backend/multipart_form.h"

#include "backend/errors.h"
#include "backend/media_type.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

QByteArray quoteMultipartFileName(const QString &name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return quoted;
}

std::unique_ptr<QHttpMultiPart> buildMultipartForm(const QList<UploadFile> &files)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const UploadFile &upload : files) {
        // Parented to the form: the file stays open exactly as long as the transfer needs it. Unbuffered:
        // the form reads it in slices that straddle the part's header, which a buffered QFile would
        // serve by copying every byte of the file once more through its own buffer.
        auto *file = new QFile(upload.path, multipart.get());
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw FileError(
                QStringLiteral("Impossible de lire le fichier « %1 » : %2").arg(upload.path, file->errorString()),
                upload.path);

        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + upload.fieldName + "\"; filename=\""
                                                     + quoteMultipartFileName(QFileInfo(upload.path).fileName()) + '"');
        part.setRawHeader("Content-Type",
                          getMediaType(upload.path).value_or(QByteArrayLiteral("application/octet-stream")));
        part.setBodyDevice(file);
        multipart->append(part);
    }
    return multipart;
}
