// szotar-export: the dictionary in the formats other programs read, both
// directions: szotar-deu-hun (an article a German headword) and
// szotar-hun-deu (an article a Hungarian meaning's headword).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "files/data_location.h"

namespace szotar::exporter {

inline constexpr int kExported = 0, kFailed = 1, kUsage = 2;

// `executable`: where the program runs from, beside which the installed
// dictionary is found as szotar finds it.
int RunExport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              const std::filesystem::path& executable, std::ostream& out, std::ostream& err);

}  // namespace szotar::exporter
