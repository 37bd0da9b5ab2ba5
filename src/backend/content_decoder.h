#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

// Undoes the Content-Encoding of a reply body a piece at a time as it arrives: none, or gzip, the one the
// client offers. It also tells whether what came is a whole encoded body. A gzip stream carries its own
// end, the length and checksum of what it holds: a stream cut short (a connection dropped between two
// chunks, or right at the end of a body without a length) or whose trailer disagrees with what came out is
// a transport failure, never a shorter body.
class ContentDecoder
{
public:
    // `contentEncoding` as the reply's header gives it; empty or "identity" for a body as it is.
    explicit ContentDecoder(const QByteArray &contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Whether bodies pass through unchanged.
    bool isIdentity() const { return !_inflater && _fault.isEmpty(); }
    // The decoded bytes `encoded` adds to the body; nothing once a fault was found.
    QByteArray decode(QByteArrayView encoded);
    // Empty when everything decoded so far makes a whole body; otherwise why it does not.
    QString fault() const;

private:
    struct Inflater;
    std::unique_ptr<Inflater> _inflater;
    QString _fault;
};
