/*
 * Records, per node and day, the set of sequence numbers seen, then reports each hole between
 * neighbouring numbers as a gap and writes one workbook row per missing number. Every add must
 * come before gaps is read, and missingFileCount and missingFileReport both work from that gap
 * list.
 */
#include "nodes/missing_file_check.h"

#include "xlsx/xlsx_writer.h"

namespace devserver {

void MissingFileCheck::add(const CdrFileName &file)
{
    // The set drops a repeated sequence, and the (node, day) key keeps days apart, so the last
    // number of one day is never paired with the first of the next.
    _sequences[{file.node, file.day}].insert(file.sequence);
}

std::vector<FileGap> MissingFileCheck::gaps() const
{
    std::vector<FileGap> gaps;
    for (const auto &[nodeAndDay, sequences] : _sequences) {
        const auto &[node, day] = nodeAndDay;
        // A set only exists once add has inserted into it, so begin() is valid and a single-number
        // set yields no gap. Example: {5, 6, 9} gives one gap from 6 to 9.
        for (auto it = sequences.begin(); std::next(it) != sequences.end(); ++it) {
            const int next = *std::next(it);
            if (next > *it + 1)
                gaps.push_back(FileGap{{node, day, *it}, {node, day, next}});
        }
    }
    return gaps;
}

std::uint64_t missingFileCount(const std::vector<FileGap> &gaps)
{
    std::uint64_t count = 0;
    for (const auto &gap : gaps)
        count += static_cast<std::uint64_t>(gap.lastMissing() - gap.firstMissing() + 1);
    return count;
}

std::string missingFileReport(const std::vector<FileGap> &gaps)
{
    return xlsxBytes(
        [&](XlsxWriter &writer) {
            writer.addSheet(
                "Fichiers manquants",
                {"Noeud", "Jour", "Séquence manquante", "Fichier attendu", "Fichier précédent", "Fichier suivant"},
                {10, 12, 20, 32, 32, 32});
            for (const auto &gap : gaps) {
                const auto beforeName = gap.before.text();
                const auto afterName = gap.after.text();
                // Expands each gap into its missing numbers. All rows of one gap share the
                // neighbour names built once above.
                for (int sequence = gap.firstMissing(); sequence <= gap.lastMissing(); ++sequence) {
                    const CdrFileName expected{gap.before.node, gap.before.day, sequence};
                    writer.addRow({expected.node, expected.frenchDay(), static_cast<double>(sequence), expected.text(),
                                   beforeName, afterName});
                }
            }
        },
        true);
}

} // namespace devserver
