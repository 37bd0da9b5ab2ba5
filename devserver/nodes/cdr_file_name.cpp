/*
 * Maps each node kind to its route word and file-name prefix through one table, and parses and
 * prints CDR file names of a fixed shape: prefix, two-digit node number, underscore, eight-digit
 * day, underscore, six-digit sequence, ".dat". text() writes the same shape back, so a parsed name
 * prints as it was read, less surrounding blanks.
 */
#include "nodes/cdr_file_name.h"

#include <chrono>
#include <cstdio>

namespace devserver {

namespace {

struct NodeNames
{
    NodeKind kind;
    std::string_view word;
    std::string_view prefix;
};

constexpr NodeNames nodeNames[] = {
    {NodeKind::Msc, "msc", "MSC"},
    {NodeKind::Ccn, "ccn", "CCN"},
    {NodeKind::Ggsn, "ggsn", "GGSN"},
    {NodeKind::Air, "air", "AIR"},
};

std::optional<int> digits(std::string_view text)
{
    // Only ASCII digits pass; an empty text gives 0.
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string_view nodePrefix(NodeKind kind)
{
    for (const auto &names : nodeNames) {
        if (names.kind == kind)
            return names.prefix;
    }
    // A kind absent from the table gives an empty prefix.
    return {};
}

std::optional<NodeKind> nodeKindFromWord(std::string_view word)
{
    for (const auto &names : nodeNames) {
        if (names.word == word)
            return names.kind;
    }
    return std::nullopt;
}

std::optional<CdrFileName> CdrFileName::parse(std::string_view text, NodeKind kind)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    const auto type = nodePrefix(kind);
    constexpr std::string_view extension = ".dat";
    // TYPE NN _ YYYYMMDD _ SSSSSS .dat
    if (text.size() != type.size() + 2 + 1 + 8 + 1 + 6 + extension.size() || !text.starts_with(type)
        || !text.ends_with(extension))
        return std::nullopt;
    // The length check has fixed every position; for MSC it asks for 3 + 2 + 1 + 8 + 1 + 6 + 4 =
    // 25 characters.
    const auto nodeNumber = text.substr(type.size(), 2);
    const auto rest = text.substr(type.size() + 2);
    // Positions 0 and 9 of the rest are the underscores around the eight-digit day.
    if (rest[0] != '_' || rest[9] != '_')
        return std::nullopt;
    const auto day = rest.substr(1, 8);
    const auto sequence = digits(rest.substr(10, 6));
    const auto year = digits(day.substr(0, 4));
    const auto month = digits(day.substr(4, 2));
    const auto dayOfMonth = digits(day.substr(6, 2));
    if (!digits(nodeNumber) || !sequence || !year || !month || !dayOfMonth)
        return std::nullopt;
    using namespace std::chrono;
    // ok() rejects a month over 12 or a day past the month's end, such as 29 February outside a
    // leap year.
    if (!year_month_day(std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                        std::chrono::day(static_cast<unsigned>(*dayOfMonth)))
             .ok())
        return std::nullopt;
    // The node keeps prefix and number together, the day stays as its eight digits, and the
    // sequence becomes an int, so 000042 is stored as 42.
    return CdrFileName{std::string(type) + std::string(nodeNumber), std::string(day), *sequence};
}

std::string CdrFileName::text() const
{
    char sequenceText[8];
    // %06d restores the leading zeros, so 42 prints as 000042.
    std::snprintf(sequenceText, sizeof sequenceText, "%06d", sequence);
    return node + "_" + day + "_" + sequenceText + ".dat";
}

std::string CdrFileName::frenchDay() const
{
    // The YYYYMMDD day is rewritten as DD/MM/YYYY.
    return day.substr(6, 2) + "/" + day.substr(4, 2) + "/" + day.substr(0, 4);
}

} // namespace devserver
