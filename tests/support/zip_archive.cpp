#include "support/zip_archive.h"

#include <QtEndian>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The fields a local header and a central directory entry share, from "version needed" to the name length.
void putEntryFields(QByteArray &out, quint32 crc, quint32 size, quint16 nameLength)
{
    put16(out, 20); // version needed
    put16(out, 0);  // flags
    put16(out, 0);  // stored
    put16(out, 0);  // time
    put16(out, 0);  // date
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0); // extra field length
}

} // namespace

QByteArray zipArchive(qsizetype size)
{
    const QByteArray name = "xl/missing.xml";
    QByteArray content(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        content[i] = char('a' + i % 26);
    const quint32 crc = crc32(content);

    QByteArray zip;
    put32(zip, 0x04034b50);
    putEntryFields(zip, crc, quint32(size), quint16(name.size()));
    zip += name + content;

    const qsizetype directoryOffset = zip.size();
    put32(zip, 0x02014b50);
    put16(zip, 20); // version made by
    putEntryFields(zip, crc, quint32(size), quint16(name.size()));
    put16(zip, 0); // comment length
    put16(zip, 0); // disk
    put16(zip, 0); // internal attributes
    put32(zip, 0); // external attributes
    put32(zip, 0); // offset of the local header
    zip += name;
    const qsizetype directorySize = zip.size() - directoryOffset;

    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, quint32(directorySize));
    put32(zip, quint32(directoryOffset));
    put16(zip, 0); // comment length
    return zip;
}
