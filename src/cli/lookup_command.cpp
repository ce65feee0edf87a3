#include "cli/lookup_command.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "charset/charset.h"
#include "cli/standard_output.h"
#include "dictionary/dictionary.h"
#include "files/file_error.h"
#include "files/printable.h"

namespace szotar {

namespace {

// The match as grep --color shows it: bold red, the line's end cleared.
constexpr const char* kMatchStart = "\x1b[01;31m\x1b[K";
constexpr const char* kMatchEnd = "\x1b[m\x1b[K";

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

int RunLookupCommand(const std::filesystem::path& data_dir, std::string_view utf8_text,
                     bool count_only, std::FILE* out, std::FILE* err, bool colour) {
  std::string reason;
  const auto query = SearchText(utf8_text, &reason);
  if (!query) {
    std::fprintf(err, "szotar: %s\n", reason.c_str());
    return kRefusedText;
  }
  const std::string capitalised = CapitaliseFirst(*query);
  std::int64_t hits = 0;
  std::string shown;
  int write_error = 0;  // errno of a failed write to `out`
  const auto on_hit = [&](std::string_view line) {
    ++hits;
    shown.clear();
    if (colour) {
      const HitLocation hit = LocateHit(line, *query, capitalised);
      const auto at = static_cast<std::size_t>(hit.position - 1);
      shown = CwiToUtf8(line.substr(0, at));
      shown += kMatchStart;
      shown += CwiToUtf8(hit.text);
      shown += kMatchEnd;
      shown += CwiToUtf8(line.substr(at + hit.text.size()));
    } else {
      shown = CwiToUtf8(line);
    }
    shown += '\n';
    if (std::fwrite(shown.data(), 1, shown.size(), out) != shown.size()) {
      write_error = errno;
      return ScanControl::kStop;
    }
    return ScanControl::kContinue;
  };
  try {
    if (count_only)
      hits = CountFiles(data_dir, *query, capitalised);
    else
      ScanFiles(data_dir, *query, capitalised, on_hit);
  } catch (const FileFailure& failure) {
    std::fflush(out);
    std::fprintf(err, "%s\n", FileFailureMessage(failure).c_str());
    return failure.number;
  }
  if (count_only && write_error == 0 &&
      std::fprintf(out, "%lld\n", static_cast<long long>(hits)) < 0)
    write_error = errno;
  if (std::fflush(out) != 0 && write_error == 0) write_error = errno;
  if (write_error != 0) return ReportWriteFailure(write_error, err);
  return hits > 0 ? 0 : 1;
}

}  // namespace szotar
