// The look-up with a learner's help: -a's typed umlauts, --stem and
// --fuzzy (dictionary/learner_search.h), printed as every look-up is.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "cli/lookup_options.h"
#include "cli/output_sink.h"
#include "files/data_location.h"

namespace szotar {

// Whether the look-up needs more than the query alone.
bool NeedsLearnerLookup(std::string_view query, const LookupOptions& options);

// Prints (or counts) the hits of `query` (CWI-2) as RunLookupCommand does
// and returns its status; a hint or the nearest words go to `err`. Throws a
// FileFailure after the hits before it.
int RunLearnerLookup(const DictionarySet& dictionaries, std::string_view query, bool count_only,
                     OutputSink& sink, std::FILE* err, bool colour, const LookupOptions& options);

// "no entry contains 'Hasu'; nearest: Haus, Hase, Hast", quoted and
// escaped as every message. `query` and `words` are CWI-2.
std::string NearestNote(std::string_view query, std::span<const std::string> words);

}  // namespace szotar
