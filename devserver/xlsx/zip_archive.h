#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

struct MemoryStream;

// A zip archive read from memory (the bytes of an uploaded workbook); the bytes must outlive it.
class ZipArchive
{
public:
    // Throws BadWorkbook when the bytes are not a zip archive.
    explicit ZipArchive(std::string_view bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The unpacked entry (name compared without case, as Office does), or nothing when absent.
    // Throws WorkbookTooLarge beyond `maxSize` bytes and BadWorkbook when the entry is corrupt.
    std::optional<std::string> read(const std::string &name, std::size_t maxSize) const;

private:
    std::unique_ptr<MemoryStream> _stream;
    void *_handle = nullptr;
};

} // namespace devserver
