// The options of the command-line look-up (--lookup, --count): matching,
// ranking, how many hits, the output format and the threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/match_rule.h"
#include "options/option_parser.h"

namespace szotar {

enum class OutputFormat { kText, kTsv, kJson };

struct LookupOptions {
  MatchOptions match;                         // -i, -a, -w
  bool rank = false;                          // -r: the best answers first
  bool stem = false;                          // -s: the query's stems searched too
  bool fuzzy = false;                         // --fuzzy: the nearest words when nothing is found
  std::optional<std::int64_t> max;            // -m N: at most N hits printed
  OutputFormat format = OutputFormat::kText;  // --format=text|tsv|json
  int threads = 0;                            // -j N; 0: as many as help
  bool given = false;                         // -m, -j or --format on the command line
};

// The entries of these options in the command line's option table:
// -i --ignore-case, -a --ignore-accents, -w --word, -r --rank, -s --stem,
// --fuzzy, -m N --max N, -j N --threads N, --format F. Each sets
// `options`; those the screens cannot follow (-m, -j, --format) also
// options.given.
std::vector<OptionEntry> LookupOptionEntries(LookupOptions& options);

// The lines of the usage text that describe these options.
const char* LookupOptionsUsage();

}  // namespace szotar
