#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QHttpMultiPart;

// One file part of a multipart/form-data upload.
struct UploadFile
{
    QByteArray fieldName;
    QString path;
};

// A multipart/form-data body (RFC 7578) whose file parts stream from disk while the request is sent, each
// through an UploadFileDevice, a child of the form. Every file is opened here, so a missing or unreadable
// one throws FileError before anything goes out.
std::unique_ptr<QHttpMultiPart> buildMultipartForm(const QList<UploadFile> &files);

// A file name as it goes inside filename="...": UTF-8, with '"', CR and LF written %22, %0D and %0A so
// that no name can end the quoted text, forge a header or start another part (RFC 7578).
QByteArray quoteMultipartFileName(const QString &name);
