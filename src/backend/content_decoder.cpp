#include "backend/content_decoder.h"

#include <zlib.h>

namespace {

// What one call to inflate may write before the output grows: JSON unpacks to several times its size.
constexpr qsizetype outputStep = 64 * 1024;

} // namespace

struct ContentDecoder::Inflater
{
    z_stream stream{};
    // At the end of a gzip member: the body may end here, or another member may follow (RFC 1952 allows
    // several, one after the other).
    bool atMemberEnd = false;
    bool sawInput = false;

    Inflater() { inflateInit2(&stream, 16 + MAX_WBITS); } // 16: a gzip header and trailer, nothing else
    ~Inflater() { inflateEnd(&stream); }
};

ContentDecoder::ContentDecoder(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return;
    if (encoding == "gzip" || encoding == "x-gzip") {
        _inflater = std::make_unique<Inflater>();
        return;
    }
    // Never offered, so never expected: its bytes would be taken for the body itself.
    _fault = QStringLiteral("Reply in an encoding that was not asked for: %1").arg(QString::fromLatin1(encoding));
}

ContentDecoder::~ContentDecoder() = default;

QByteArray ContentDecoder::decode(QByteArrayView encoded)
{
    if (!_fault.isEmpty())
        return {};
    if (!_inflater)
        return encoded.toByteArray();
    z_stream &stream = _inflater->stream;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.data()));
    stream.avail_in = uInt(encoded.size());
    _inflater->sawInput = _inflater->sawInput || !encoded.isEmpty();
    QByteArray decoded;
    while (stream.avail_in > 0) {
        if (_inflater->atMemberEnd) {
            inflateReset(&stream);
            _inflater->atMemberEnd = false;
        }
        const qsizetype before = decoded.size();
        decoded.resize(before + outputStep);
        stream.next_out = reinterpret_cast<Bytef *>(decoded.data() + before);
        stream.avail_out = uInt(outputStep);
        const uInt inputBefore = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const bool progressed = stream.avail_in != inputBefore || stream.avail_out != uInt(outputStep);
        decoded.resize(before + outputStep - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END) {
            _inflater->atMemberEnd = true;
        } else if ((status != Z_OK && status != Z_BUF_ERROR) || !progressed) {
            // A corrupt stream, or a trailer whose length or checksum is not that of what came out.
            _fault = QStringLiteral("Compressed reply not readable: %1")
                         .arg(QString::fromLatin1(stream.msg ? stream.msg : "invalid data"));
            return {};
        }
    }
    return decoded;
}

QString ContentDecoder::fault() const
{
    if (!_fault.isEmpty() || !_inflater)
        return _fault;
    // No body at all is an empty one (a 204, or a server that labels every reply), as without encoding.
    if (_inflater->sawInput && !_inflater->atMemberEnd)
        return QStringLiteral("Compressed reply cut short");
    return {};
}
