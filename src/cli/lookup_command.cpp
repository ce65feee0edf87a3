#include "cli/lookup_command.h"

#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "charset/charset.h"
#include "charset/printable.h"
#include "cli/hit_printer.h"
#include "cli/learner_lookup.h"
#include "cli/output_sink.h"
#include "cli/standard_output.h"
#include "dictionary/match_rule.h"
#include "files/file_error.h"

namespace szotar {

namespace {

// The text to search for, or the reason it is refused.
std::optional<std::string> SearchText(std::string_view utf8, std::string* reason) {
  if (utf8.empty()) {
    *reason = "the search text is empty";
    return std::nullopt;
  }
  std::size_t bad = 0;
  auto cwi = Utf8ToCwi(utf8, &bad);
  if (!cwi) {
    const Utf8Sequence sequence = TakeUtf8(utf8.substr(bad));
    const std::string where = " at byte " + std::to_string(bad + 1);
    if (!sequence.valid)
      *reason = "the search text is not UTF-8" + where;
    else
      *reason = "the search text has a character the dictionary cannot hold: '" +
                Printable(utf8.substr(bad, sequence.length)) + "'" + where +
                " (only the CWI-2 characters from the blank on can be searched for)";
    return std::nullopt;
  }
  return cwi;
}

}  // namespace

int RunLookupCommand(const DictionarySet& dictionaries, std::string_view utf8_text, bool count_only,
                     std::FILE* out, std::FILE* err, bool colour, const LookupOptions& options) {
  std::string reason;
  const auto query = SearchText(utf8_text, &reason);
  if (!query) {
    std::fprintf(err, "szotar: %s\n", reason.c_str());
    return kRefusedText;
  }
  // The scan's buffers grow on its threads: one heap for all and large
  // blocks given back when freed keep the memory at what is in use.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  const LineMatcher matcher(*query, options.match);
  // What was written through `out` goes first; then straight to its descriptor.
  std::fflush(out);
  OutputSink sink(fileno(out));
  std::int64_t hits = 0;
  try {
    if (NeedsLearnerLookup(*query, options)) {
      const int status =
          RunLearnerLookup(dictionaries, *query, count_only, sink, err, colour, options);
      sink.Flush();
      if (sink.error() != 0) return ReportWriteFailure(sink.error(), err);
      return status;
    }
    if (count_only)
      hits = CountHits(dictionaries, matcher, options.threads);
    else
      hits = PrintHits(dictionaries, matcher, options, colour, sink);
  } catch (const FileFailure& failure) {
    sink.Flush();
    std::fprintf(err, "%s\n", FileFailureMessage(failure).c_str());
    return failure.number;
  }
  if (count_only) sink.Write(std::to_string(hits) + "\n");
  sink.Flush();
  if (sink.error() != 0) return ReportWriteFailure(sink.error(), err);
  return hits > 0 ? 0 : 1;
}

}  // namespace szotar
