#pragma once

#include <QByteArray>
#include <streambuf>

class BodyPipe;

// The text of a reply body read from a BodyPipe as it arrives, in UTF-8: byte for byte what
// decodeReplyText(body, contentType).toUtf8() gives for the whole body, without ever holding it whole
// when it already is that text (ASCII, or valid UTF-8 under a UTF-8 charset). Read on the pipe's
// reader thread.
class ReplyTextStream : public std::streambuf
{
public:
    explicit ReplyTextStream(BodyPipe &pipe);
    // Whatever of the body is left unread is not waited for.
    ~ReplyTextStream() override;

protected:
    int_type underflow() override;

private:
    // What the next chunk adds to the text; empty when it has to wait for more.
    QByteArray _textOf(QByteArray chunk);
    // What is left once the body has ended.
    QByteArray _remainingText();

    BodyPipe &_pipe;
    QByteArray _contentType;
    bool _utf8 = false;
    bool _started = false;
    bool _ended = false;
    bool _emitted = false;   // some text already went out
    bool _convertAll = false; // malformed UTF-8 seen: the rest is decoded as one piece at the end
    QByteArray _held;         // the start of a character cut by a chunk's end, or the rest to convert
    QByteArray _current;      // the text the reader is on
};
