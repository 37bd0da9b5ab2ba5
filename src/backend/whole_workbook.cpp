/*
 * Searches backwards from the end for an end-of-central-directory record whose comment length
 * makes it end exactly at the last byte. It then checks that the central directory it points to
 * lies before the record.
 */
#include "backend/whole_workbook.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr qsizetype endRecordSize = 22;
constexpr qsizetype longestComment = 0xFFFF;
// Central directory fields that a ZIP64 archive sets to "see the ZIP64 record".
constexpr quint32 deferredToZip64 = 0xFFFFFFFF;

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

} // namespace

bool isWholeWorkbook(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size < endRecordSize)
        return false;
    // The record plus a maximal comment can begin no further back than this.
    const qsizetype lowest = std::max<qsizetype>(0, size - endRecordSize - longestComment);
    for (qsizetype at = size - endRecordSize; at >= lowest; --at) {
        // The comment length is at offset 20. A 100-byte archive with no comment matches only at
        // 78, since 78 + 22 + 0 = 100.
        if (u32At(bytes, at) != 0x06054b50 || at + endRecordSize + u16At(bytes, at + 20) != size)
            continue;
        const quint32 directorySize = u32At(bytes, at + 12);
        const quint32 directoryOffset = u32At(bytes, at + 16);
        // ZIP64 values cannot be checked from this record, so they are accepted as they stand.
        if (directorySize == deferredToZip64 || directoryOffset == deferredToZip64)
            return true;
        // The sum is widened to 64 bits so that two large 32-bit fields cannot wrap around.
        if (qint64(directoryOffset) + directorySize > at)
            return false;
        // An empty directory passes. Otherwise the directory must start with the central-directory
        // header signature, which fits in bounds because the check above passed.
        return directorySize == 0 || (directorySize >= 4 && u32At(bytes, directoryOffset) == 0x02014b50);
    }
    return false;
}
