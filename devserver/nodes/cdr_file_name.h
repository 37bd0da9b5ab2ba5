#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

enum class NodeKind { Msc, Ccn, Ggsn, Air };

// "msc", "ccn", "ggsn", "air": the path word of the missing-file check.
std::optional<NodeKind> nodeKindFromWord(std::string_view word);
// "MSC", "CCN", "GGSN", "AIR": how file names of that kind of node begin.
std::string_view nodePrefix(NodeKind kind);

// The name of one CDR file of a node: <TYPE><NN>_<YYYYMMDD>_<SSSSSS>.dat, where TYPE is MSC, CCN, GGSN or
// AIR, NN the node's two-digit number, YYYYMMDD the day and SSSSSS the file's six-digit sequence number
// within that day. Example: MSC01_20240301_000123.dat.
struct CdrFileName
{
    std::string node; // "MSC01"
    std::string day;  // "20240301"
    int sequence = 0;

    // The name read from a cell (surrounding spaces ignored), when it follows the rule for that kind of node.
    static std::optional<CdrFileName> parse(std::string_view text, NodeKind kind);
    std::string text() const;
    // The day as DD/MM/YYYY.
    std::string frenchDay() const;
};

} // namespace devserver
