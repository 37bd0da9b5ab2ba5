#include "backend/reply_text_stream.h"

#include "backend/body_pipe.h"
#include "backend/reply_text.h"

#include <QByteArrayView>
#include <QString>

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Where a character cut off by the end of `bytes` starts: bytes.size() when the last one is whole.
qsizetype cutCharacterStart(const QByteArray &bytes)
{
    const qsizetype end = bytes.size();
    for (qsizetype i = end - 1; i >= 0 && i >= end - 3; --i) {
        const uchar c = uchar(bytes.at(i));
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return end - i < length ? i : end;
    }
    return end;
}

} // namespace

ReplyTextStream::ReplyTextStream(BodyPipe &pipe) : _pipe(pipe) { }

ReplyTextStream::~ReplyTextStream()
{
    _pipe.stopReading();
}

ReplyTextStream::int_type ReplyTextStream::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!_started) {
        _started = true;
        _contentType = _pipe.contentType();
        _utf8 = replyCharsetIsUtf8(_contentType);
    }
    while (!_ended) {
        std::optional<QByteArray> chunk = _pipe.read();
        QByteArray text;
        if (chunk) {
            text = _textOf(std::move(*chunk));
        } else {
            _ended = true;
            text = _remainingText();
        }
        if (text.isEmpty())
            continue;
        _current = std::move(text);
        // Only read through: the text is never written, so its bytes stay shared where they can.
        char *begin = const_cast<char *>(_current.constData());
        setg(begin, begin, begin + _current.size());
        return traits_type::to_int_type(*begin);
    }
    return traits_type::eof();
}

QByteArray ReplyTextStream::_textOf(QByteArray chunk)
{
    // Any other charset maps byte by byte, whatever the chunks.
    if (!_utf8)
        return replyTextIsBody(chunk, _contentType) ? chunk : decodeReplyText(chunk, _contentType).toUtf8();
    if (_convertAll) {
        _held += chunk;
        return {};
    }
    QByteArray bytes = _held.isEmpty() ? std::move(chunk) : _held + chunk;
    _held.clear();
    const qsizetype cut = cutCharacterStart(bytes);
    // Decoding drops a leading byte order mark; anything malformed becomes U+FFFD. Both are left to the
    // decoder, on all that is left of the body at once, so the text is the one a decoding of the whole
    // gives. Only a body that needs neither is passed on as it comes.
    const bool startsWithMark = !_emitted && bytes.startsWith(byteOrderMark);
    if (startsWithMark || !QByteArrayView(bytes.constData(), cut).isValidUtf8()) {
        _convertAll = true;
        _held = std::move(bytes);
        return {};
    }
    _held = bytes.mid(cut);
    bytes.truncate(cut);
    _emitted = _emitted || !bytes.isEmpty();
    return bytes;
}

QByteArray ReplyTextStream::_remainingText()
{
    // A character cut short by the end of the body, or all that followed the first malformed byte.
    if (_held.isEmpty())
        return {};
    QByteArray text = QString::fromUtf8(_held).toUtf8();
    // Only the very first character is dropped as a byte order mark; further on it is text.
    if (_emitted && _held.startsWith(byteOrderMark))
        text.prepend(byteOrderMark);
    _held.clear();
    return text;
}
