#include "http/compression.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <string>
#include <zlib.h>

namespace devserver {

namespace {

// Below this a reply goes as it is (what common web servers also leave alone).
constexpr size_t smallestCompressed = 1024;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether Accept-Encoding names gzip (or "*") without refusing it with q=0.
bool acceptsGzip(const std::string &acceptEncoding)
{
    std::istringstream items(lowered(acceptEncoding));
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto semicolon = item.find(';');
        const std::string coding = trimmed(item.substr(0, semicolon));
        if (coding != "gzip" && coding != "*")
            continue;
        if (semicolon == std::string::npos)
            return true;
        const std::string parameter = trimmed(item.substr(semicolon + 1));
        if (parameter.rfind("q=", 0) != 0)
            return true;
        // from_chars reads "0.8" the same in every locale; strtod took it for 0 in French.
        double weight = 0;
        std::from_chars(parameter.data() + 2, parameter.data() + parameter.size(), weight);
        return weight > 0;
    }
    return false;
}

bool gzip(const std::string &body, std::string &compressed)
{
    z_stream stream{};
    // 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    compressed.resize(deflateBound(&stream, uLong(body.size())));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

} // namespace

void compressJsonReply(const httplib::Request &request, httplib::Response &response)
{
    if (response.body.size() < smallestCompressed || response.has_header("Content-Encoding")
        || response.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return;
    // Caches between the two keep one copy per encoding.
    response.set_header("Vary", "Accept-Encoding");
    if (!acceptsGzip(request.get_header_value("Accept-Encoding")))
        return;
    std::string compressed;
    if (!gzip(response.body, compressed))
        return; // sent as it is
    response.body = std::move(compressed);
    response.set_header("Content-Encoding", "gzip");
    // The server has already given the length of the body as the route wrote it.
    if (response.has_header("Content-Length")) {
        response.headers.erase("Content-Length");
        response.set_header("Content-Length", std::to_string(response.body.size()));
    }
}

} // namespace devserver
