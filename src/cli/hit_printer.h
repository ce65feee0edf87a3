// The command-line look-up on the one search (dictionary/search.h):
// every hit printed in file order, or ranked, or only counted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cli/hit_format.h"
#include "cli/lookup_options.h"
#include "cli/output_sink.h"
#include "dictionary/hit_rank.h"
#include "dictionary/match_rule.h"
#include "dictionary/search.h"
#include "files/data_location.h"

namespace szotar {

// The number of matching lines. Throws a FileFailure.
std::int64_t CountHits(const DictionarySet& dictionaries, const LineMatcher& matcher, int threads);

// Prints the hits (at most options.max) to `sink` in file order, or ranked,
// and returns how many lines matched (with --max: at least as many as were
// printed). Stops early when the sink fails. Throws a FileFailure after
// printing the hits before it.
std::int64_t PrintHits(const DictionarySet& dictionaries, const LineMatcher& matcher,
                       const LookupOptions& options, bool colour, OutputSink& sink);

// A search of several patterns and what the printer makes of its hits.
struct HitPlan {
  std::span<const LineMatcher> patterns;  // at least one
  // More than one: the hits printed class by class, in file order within
  // each (at most 255 classes).
  int classes = 1;
  // The class of a hit, from 0, or -1 for a line the plan does not count;
  // on the search's threads. Empty: every hit is of class 0.
  std::function<int(const SearchHit&)> classify;
  // What found a hit (JSON "via", the third tsv column); may be empty.
  std::function<HitVia(const SearchHit&)> via;
  bool via_column = false;  // tsv gets the third column
  // What else is made of each piece's lines while they are searched: on
  // the search's threads, beside the hits (`digest`), then on the calling
  // thread, in file order, with the piece's place (`take`); once, in the
  // first pass. Both or none.
  std::function<void(std::string_view run, std::string& digest)> digest;
  std::function<void(std::string_view digest, const PieceResult& piece)> take;
  // Hits found before, handed to the printer as a search would hand them,
  // in its place: each piece's hits, then the piece, in file order.
  std::function<void(SearchSink& printer)> replay;
};

// PrintHits and CountHits for a plan.
std::int64_t PrintPlannedHits(const DictionarySet& dictionaries, const HitPlan& plan,
                              const LookupOptions& options, bool colour, OutputSink& sink);
std::int64_t CountPlannedHits(const DictionarySet& dictionaries, const HitPlan& plan, int threads);

}  // namespace szotar
