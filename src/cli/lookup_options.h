// The options of the command-line look-up (--lookup, --count): matching,
// ranking, how many hits, the output format and the threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dictionary/match_rule.h"

namespace szotar {

enum class OutputFormat { kText, kTsv, kJson };

struct LookupOptions {
  MatchOptions match;                         // -i, -a, -w
  bool rank = false;                          // -r: the best answers first
  std::optional<std::int64_t> max;            // -m N: at most N hits printed
  OutputFormat format = OutputFormat::kText;  // --format=text|tsv|json
  int threads = 0;                            // -j N; 0: as many as help
  bool given = false;                         // any of them on the command line
};

// Takes the look-up option at argv[i] (and its value, moving i past it):
// -i --ignore-case, -a --ignore-accents, -w --word, -r --rank (the short
// ones also together, as -ia), -m N --max N, -j N --threads N, --format F
// (values also as -m5, --max=5). False when argv[i] is no look-up option;
// a bad value sets *error and returns true.
bool TakeLookupOption(int argc, const char* const* argv, int& i, LookupOptions& options,
                      std::string* error);

// The lines of the usage text that describe these options.
const char* LookupOptionsUsage();

}  // namespace szotar
