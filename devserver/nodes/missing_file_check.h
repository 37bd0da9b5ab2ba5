#pragma once

#include "nodes/cdr_file_name.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// A run of consecutive missing sequence numbers of one node and day, between two files that exist.
struct FileGap
{
    CdrFileName before; // the last file present before the gap
    CdrFileName after;  // the first file present after it
    int firstMissing() const { return before.sequence + 1; }
    int lastMissing() const { return after.sequence - 1; }
};

// Collects the CDR file names of one or more exports and finds, per node and day, the sequence numbers
// missing between the first and the last file seen. A name seen twice counts once.
class MissingFileCheck
{
public:
    void add(const CdrFileName &file);
    std::vector<FileGap> gaps() const;

private:
    std::map<std::pair<std::string, std::string>, std::set<int>> _sequences; // (node, day) → sequences
};

// The number of missing files the gaps stand for.
std::uint64_t missingFileCount(const std::vector<FileGap> &gaps);

// The reply workbook: one row per missing file, with its node, day, sequence number, expected name and
// the files around the gap. Gaps come sorted by node, day and sequence.
std::string missingFileReport(const std::vector<FileGap> &gaps);

} // namespace devserver
