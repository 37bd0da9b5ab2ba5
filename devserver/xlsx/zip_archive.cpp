/*
 * Reads zip entries from bytes in memory with minizip. ZipArchive gives minizip callbacks whose
 * stream is a MemoryStream, a read position over the bytes, so no file is opened. read() finds an
 * entry by name regardless of case, checks its declared size, and then inflates it in chunks,
 * holding to the same limit. Closing the entry checks its CRC. Writes report zero bytes.
 */
#include "xlsx/zip_archive.h"

#include "xlsx/bad_workbook.h"

#include <algorithm>
#include <cstring>
#include <unzip.h>

namespace devserver {

// A view of the archive bytes plus the current read position, which seekMemory keeps within the
// bytes.
struct MemoryStream
{
    std::string_view bytes;
    std::size_t position = 0;
};

namespace {

// minizip's file callbacks, served from the bytes in memory; the stream handle is the MemoryStream.

voidpf ZCALLBACK openMemory(voidpf opaque, const void *, int)
{
    // Returns the MemoryStream passed as opaque, which minizip then hands to every other callback
    // as the stream.
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *source = static_cast<MemoryStream *>(stream);
    // position never exceeds the size, so available cannot wrap. Near the end, fewer bytes than
    // asked are returned.
    const auto available = source->bytes.size() - source->position;
    const auto count = std::min<std::size_t>(size, available);
    std::memcpy(buffer, source->bytes.data() + source->position, count);
    source->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryStream *>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *source = static_cast<MemoryStream *>(stream);
    std::size_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = source->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = source->bytes.size();
        break;
    default:
        // Unknown origin: the seek fails.
        return -1;
    }
    // Written as a subtraction, so base + offset cannot overflow. With 100 bytes and SEEK_END,
    // only offset 0 is accepted.
    if (offset > source->bytes.size() - base)
        return -1;
    source->position = base + offset;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

} // namespace

ZipArchive::ZipArchive(std::string_view bytes) : _stream(std::make_unique<MemoryStream>(MemoryStream{bytes}))
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    // The MemoryStream lives on the heap under _stream, so this pointer stays valid as long as the
    // handle.
    functions.opaque = _stream.get();
    // The name is only passed to openMemory, which ignores it.
    _handle = unzOpen2_64("memory", &functions);
    if (!_handle)
        throw BadWorkbook(0, "", "Le fichier n'est pas un classeur Excel (.xlsx ou .xlsm)");
}

ZipArchive::~ZipArchive()
{
    unzClose(_handle);
}

std::optional<std::string> ZipArchive::read(const std::string &name, std::size_t maxSize) const
{
    // minizip's value for comparing names without case.
    constexpr int ignoreCase = 2;
    if (unzLocateFile(_handle, name.c_str(), ignoreCase) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw BadWorkbook(0, "", "Classeur illisible : " + name);
    // An entry that declares more than the limit is refused before any inflating.
    if (info.uncompressed_size > maxSize)
        throw WorkbookTooLarge(name);
    if (unzOpenCurrentFile(_handle) != UNZ_OK)
        throw BadWorkbook(0, "", "Classeur illisible : " + name);

    // The size in the header is only a claim: stop reading past the limit whatever it says.
    std::string content;
    // The declared size was already checked against maxSize, so the reservation stays within the
    // limit.
    content.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buffer[64 * 1024];
    int count = 0;
    while ((count = unzReadCurrentFile(_handle, buffer, sizeof buffer)) > 0) {
        // Checked before appending, so content never exceeds maxSize.
        if (content.size() + static_cast<std::size_t>(count) > maxSize) {
            unzCloseCurrentFile(_handle);
            throw WorkbookTooLarge(name);
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    // Closing reports a CRC mismatch once the whole entry was read; it also runs after a read
    // error, so the entry is always closed.
    const bool crcOk = unzCloseCurrentFile(_handle) == UNZ_OK;
    // A negative count is a read error from minizip.
    if (count < 0 || !crcOk)
        throw BadWorkbook(0, "", "Classeur illisible : " + name);
    return content;
}

} // namespace devserver
