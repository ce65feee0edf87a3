// The command-line look-up on the one search (dictionary/search.h):
// every hit printed in file order, or ranked, or only counted.
#pragma once

#include <cstdint>
#include <filesystem>

#include "cli/lookup_options.h"
#include "cli/output_sink.h"
#include "dictionary/match_rule.h"

namespace szotar {

// The number of matching lines. Throws a FileFailure.
std::int64_t CountHits(const std::filesystem::path& dir, const LineMatcher& matcher, int threads);

// Prints the hits (at most options.max) to `sink` in file order, or ranked,
// and returns how many lines matched (with --max: at least as many as were
// printed). Stops early when the sink fails. Throws a FileFailure after
// printing the hits before it.
std::int64_t PrintHits(const std::filesystem::path& dir, const LineMatcher& matcher,
                       const LookupOptions& options, bool colour, OutputSink& sink);

}  // namespace szotar
