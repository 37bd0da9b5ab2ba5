#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QFile;

// One file part of a multipart/form-data upload.
struct UploadFile
{
    QByteArray fieldName;
    QString path;
};

// A multipart/form-data body (RFC 7578) whose file parts stream from disk while the request is sent.
// Every file is opened when the form is made, so a missing or unreadable one throws FileError before
// anything goes out; the body's length is known then too.
class MultipartForm
{
public:
    // Text of the body (boundaries and part headers), or one of its files, whole.
    struct Piece
    {
        QByteArray text;
        std::unique_ptr<QFile> file;
        qint64 size = 0;

        // The file's next bytes, `length` of them; throws FileError when it cannot be read or has become
        // shorter than it was.
        QByteArray readSlice(qint64 length);
    };

    explicit MultipartForm(const QList<UploadFile> &files);
    ~MultipartForm();

    // The request's Content-Type, naming the boundary.
    QByteArray contentType() const;
    // The length of the whole body in bytes.
    qint64 size() const;
    // The body, in order.
    std::vector<Piece> &pieces() { return _pieces; }

private:
    QByteArray _boundary;
    std::vector<Piece> _pieces;
};

// A file name as it goes inside filename="...": UTF-8, with '"', CR and LF written %22, %0D and %0A so
// that no name can end the quoted text, forge a header or start another part (RFC 7578).
QByteArray quoteMultipartFileName(const QString &name);
