#pragma once

#include <QByteArray>
#include <QString>

// A reply as it came back: its status, its body and the Content-Type that says how to read it.
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // The body decoded by the charset of its Content-Type.
    QString text() const;
    // The same text in UTF-8, as the JSON reader takes it.
    QByteArray textUtf8() const;
};
