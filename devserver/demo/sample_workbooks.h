#pragma once

#include <filesystem>
#include <vector>

namespace devserver {

// Writes the sample workbooks into `folder` (created when missing) and returns their paths:
// trafic_voix.xlsx, trafic_sms.xlsx (two months after the demo data), adresses_partenaires.xlsx and
// export_msc/ccn/ggsn/air.xlsx (node exports with missing files).
std::vector<std::filesystem::path> writeSampleWorkbooks(const std::filesystem::path &folder);

} // namespace devserver
