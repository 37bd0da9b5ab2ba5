#include "backend/multipart_form.h"

#include "backend/media_type.h"
#include "backend/upload_file_device.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QRandomGenerator>

QByteArray quoteMultipartFileName(const QString &name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return quoted;
}

std::unique_ptr<QHttpMultiPart> buildMultipartForm(const QList<UploadFile> &files)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // Random, so that no file's bytes can contain it by chance; hexadecimal, so that it needs no quoting.
    quint32 random[6];
    QRandomGenerator::system()->fillRange(random);
    multipart->setBoundary("tallyvane-" + QByteArray(reinterpret_cast<const char *>(random), sizeof(random)).toHex());
    for (const UploadFile &upload : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + upload.fieldName + "\"; filename=\""
                                                     + quoteMultipartFileName(QFileInfo(upload.path).fileName()) + '"');
        part.setRawHeader("Content-Type",
                          getMediaType(upload.path).value_or(QByteArrayLiteral("application/octet-stream")));
        // A child of the form: open exactly as long as the transfer needs it.
        part.setBodyDevice(new UploadFileDevice(upload.path, multipart.get()));
        multipart->append(part);
    }
    return multipart;
}
