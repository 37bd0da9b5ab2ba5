#include "demo/demo_data.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace devserver {

namespace {

struct Partner
{
    std::string origine; // as it appears in traffic: the name, or for one partner its identifier
    std::string devise;
    double callRate; // per minute
    double smsRate;  // per SMS
    double baseMinutes;
};

const std::vector<Partner> &partners()
{
    static const std::vector<Partner> list{
        {"Lagune Télécom", "XOF", 32, 12, 48000},
        {"Savane Mobile", "XOF", 30, 10, 36500},
        {"Baobab Cell", "EUR", 0.05, 0.02, 21000},
        {"KRN", "USD", 0.055, 0.018, 15800},   // Kora Networks, identified by its idOp in its traffic files
        {"Sahel Connect", "XOF", 28, 9, 9400}, // no billing address on file
    };
    return list;
}

// A small deterministic variation in [0.8, 1.2) for a partner, month and salt.
double variation(std::size_t partner, const std::string &month, unsigned salt)
{
    std::uint32_t hash = 2166136261u ^ salt;
    for (const char c : month + static_cast<char>('A' + partner))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return 0.8 + static_cast<double>(hash % 4000) / 10000.0;
}

double oneDecimal(double value)
{
    return std::round(value * 10) / 10;
}

} // namespace

std::vector<PartnerAddress> demoAddresses()
{
    return {
        {"LGT", "Lagune Télécom", "Immeuble Les Palmiers, 3e étage", "01 BP 1450", "Abidjan", "Boulevard de la Lagune",
         "Côte d'Ivoire", "+225 27 20 00 14 50"},
        {"SVM", "Savane Mobile", "Tour Savane", "BP 2210", "Dakar", "Avenue des Baobabs", "Sénégal",
         "+221 33 800 22 10"},
        {"BBC", "Baobab Cell", "Centre d'affaires Baobab", std::nullopt, "Lomé", "Rue du Commerce", "Togo",
         "+228 22 21 00 00"},
        {"KRN", "Kora Networks", "Parc technologique, bâtiment C", "03 BP 77", "Cotonou", std::nullopt, "Bénin",
         "+229 21 30 77 77"},
    };
}

std::vector<TrafficRow> demoTraffic(TrafficKind kind, const std::vector<std::string> &months)
{
    std::vector<TrafficRow> rows;
    const bool calls = kind == TrafficKind::Call;
    for (const auto &month : months) {
        for (std::size_t index = 0; index < partners().size(); ++index) {
            const auto &partner = partners()[index];
            const double minutes = partner.baseMinutes * variation(index, month, 1);
            if (calls) {
                const double mobileShare = 0.7;
                for (const auto &[destination, share] :
                     {std::pair{"Vantelco Mobile", mobileShare}, std::pair{"Vantelco Fixe", 1 - mobileShare}}) {
                    const double volume = oneDecimal(minutes * share);
                    rows.push_back({0, partner.origine, destination, "Terminaison d'appel", month,
                                    static_cast<std::int64_t>(volume / 2.6), volume, partner.callRate, partner.devise});
                }
            } else {
                const auto count = static_cast<std::int64_t>(minutes * 1.9 * variation(index, month, 2));
                rows.push_back({0, partner.origine, "Vantelco Mobile", "SMS P2P", month, count, std::nullopt,
                                partner.smsRate, partner.devise});
            }
        }
    }
    return rows;
}

std::vector<std::string> demoSeedMonths()
{
    return {"2023-10", "2023-11", "2023-12", "2024-01", "2024-02", "2024-03"};
}

std::vector<std::string> sampleMonths()
{
    return {"2024-04", "2024-05"};
}

std::vector<std::string> demoNodeExport(NodeKind kind)
{
    const std::string type(nodePrefix(kind));
    // Different holes per node and day (a single file, a run of three, none at all), shifted per kind of
    // node; none touches the first or last file of a day, which no check could see missing.
    const std::set<int> holes[2][2] = {{{7}, {15, 16, 17}}, {{}, {5, 29}}};
    std::vector<std::string> files;
    for (int node = 0; node < 2; ++node) {
        for (int day = 0; day < 2; ++day) {
            for (int sequence = 1; sequence <= 36; ++sequence) {
                if (holes[node][day].contains(sequence + static_cast<int>(kind)))
                    continue;
                files.push_back(
                    CdrFileName{type + "0" + std::to_string(node + 1), "2024050" + std::to_string(day + 1), sequence}
                        .text());
            }
        }
    }
    return files;
}

} // namespace devserver
