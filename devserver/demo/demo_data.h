#pragma once

#include "billing/invoice.h"
#include "billing/traffic_sheet.h"
#include "nodes/cdr_file_name.h"

#include <string>
#include <vector>

namespace devserver {

// Made-up partners, traffic and node exports shared by the demo database and the sample workbooks, so
// that both tell the same story. Everything is deterministic.

// Billing addresses of the partners that have one (one partner deliberately has none).
std::vector<PartnerAddress> demoAddresses();
// Traffic of every partner for the given months ("YYYY-MM"): calls come as two rows per partner and
// month (mobile and fixed destinations) that make one invoice; SMS as one row.
std::vector<TrafficRow> demoTraffic(TrafficKind kind, const std::vector<std::string> &months);
// The months seeded into a demo database, and the two later months of the sample traffic workbooks.
std::vector<std::string> demoSeedMonths();
std::vector<std::string> sampleMonths();
// A node export of two nodes over two days, with a few files missing.
std::vector<std::string> demoNodeExport(NodeKind kind);

} // namespace devserver
