#include "dictionary/dictionary.h"

#include "charset/letters.h"
#include "files/file_error.h"
#include "files/text_file.h"

namespace szotar {

std::string DictionaryFileName(int index) {
  std::string name = "a01.txt";
  name[0] = static_cast<char>('a' + index / 2);
  name[2] = static_cast<char>('1' + index % 2);
  return name;
}

std::string CapitaliseFirst(std::string_view query) {
  std::string out(query);
  if (out.empty()) return out;
  out[0] = static_cast<char>(kCwiLetters[static_cast<unsigned char>(out[0])].first_capital);
  return out;
}

bool LineMatches(std::string_view line, std::string_view query, std::string_view capitalised) {
  return line.find(query) != std::string_view::npos ||
         line.find(capitalised) != std::string_view::npos;
}

HitLocation LocateHit(std::string_view line, std::string_view query, std::string_view capitalised) {
  if (const auto pos = line.find(query); pos != std::string_view::npos)
    return {query, static_cast<int>(pos) + 1};
  const auto pos = line.find(capitalised);
  return {capitalised, pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1};
}

namespace {

// Where the last line of a run of whole lines starts (the line end that may
// close the run belongs to that line).
const char* LastLineStart(std::string_view run) {
  if (run.ends_with("\r\n"))
    run.remove_suffix(2);
  else if (run.ends_with('\r'))
    run.remove_suffix(1);
  const auto cr = run.rfind('\r');
  if (cr == std::string_view::npos) return run.data();
  std::size_t start = cr + 1;
  if (start < run.size() && run[start] == '\n') ++start;
  return run.data() + start;
}

// Reads the 52 files in the scan order, one open at a time, through one
// buffer, handing each run of whole lines to `on_run` until it returns true.
// A file failure is thrown.
template <class OnRun>
void ForEachRun(const std::filesystem::path& dir, std::size_t block_size, ScanSummary& summary,
                OnRun&& on_run) {
  TextFile file(block_size);
  for (int i = 0; i < kDictionaryFiles; ++i) {
    const auto path = dir / DictionaryFileName(i);
    if (const int error = file.Open(path)) throw MakeFailure(error, where::kDictionaryOpen, path);
    try {
      for (std::string_view run = file.NextLines(); !run.empty(); run = file.NextLines()) {
        summary.read_any_line = true;
        if (on_run(run)) {
          summary.stopped = true;
          break;
        }
      }
    } catch (const TextFileReadError& error) {
      throw MakeFailure(error.host_errno, where::kDictionaryRead, path);
    }
    if (const int error = file.Close()) throw MakeFailure(error, where::kDictionaryClose, path);
    if (summary.stopped) break;
  }
}

}  // namespace

ScanSummary ScanDictionary(const std::filesystem::path& dir, std::string_view query,
                           std::string_view capitalised, const HitHandler& on_hit,
                           std::size_t block_size) {
  const BlockSearch search(query, capitalised);
  ScanSummary summary;
  const char* last_hit = nullptr;
  const HitHandler noting_hits = [&](std::string_view line) {
    ++summary.hits;
    last_hit = line.data();
    return on_hit(line);
  };
  try {
    ForEachRun(dir, block_size, summary, [&](std::string_view run) {
      last_hit = nullptr;
      const bool stop = search.Scan(run, noting_hits);
      // A stop comes at a hit, which is then the last line read.
      summary.last_line_was_hit = stop || last_hit == LastLineStart(run);
      return stop;
    });
  } catch (const FileFailure& failure) {
    summary.failure = failure;
  }
  return summary;
}

ScanSummary ScanFiles(const std::filesystem::path& dir, std::string_view query,
                      std::string_view capitalised, const HitHandler& on_hit,
                      std::size_t block_size) {
  ScanSummary summary = ScanDictionary(dir, query, capitalised, on_hit, block_size);
  if (summary.failure) throw *summary.failure;
  return summary;
}

ScanSummary CountDictionary(const std::filesystem::path& dir, std::string_view query,
                            std::string_view capitalised,
                            const std::function<void(std::int64_t hits)>& on_count,
                            std::size_t block_size) {
  const BlockSearch search(query, capitalised);
  ScanSummary summary;
  try {
    ForEachRun(dir, block_size, summary, [&](std::string_view run) {
      const std::int64_t hits = search.Count(run);
      if (hits > 0) {
        summary.hits += hits;
        on_count(summary.hits);
      }
      std::string_view last = run.substr(static_cast<std::size_t>(LastLineStart(run) - run.data()));
      if (last.ends_with('\n') && last.size() >= 2 && last[last.size() - 2] == '\r')
        last.remove_suffix(2);
      else if (last.ends_with('\r'))
        last.remove_suffix(1);
      summary.last_line_was_hit =
          hits > 0 && LineMatches(last.substr(0, kMaxLineLength), query, capitalised);
      return false;
    });
  } catch (const FileFailure& failure) {
    summary.failure = failure;
  }
  return summary;
}

std::int64_t CountFiles(const std::filesystem::path& dir, std::string_view query,
                        std::string_view capitalised, std::size_t block_size) {
  const BlockSearch search(query, capitalised);
  ScanSummary summary;
  ForEachRun(dir, block_size, summary, [&](std::string_view run) {
    summary.hits += search.Count(run);
    return false;
  });
  return summary.hits;
}

}  // namespace szotar
