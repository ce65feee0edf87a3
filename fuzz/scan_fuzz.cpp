// libFuzzer target for the dictionary search. Whatever two dictionary files
// hold and whatever the query, read in pieces of any size:
// - the scan hands over exactly the lines that hold the query or its
//   capitalised form by the matching rule done the plain way (line by
//   line, a substring test on the first 255 characters), in order, and
//   stops at the hit where the handler says so;
// - the count, the position of each hit and the summary agree with it;
// - the command line's reads (the files mapped, or copied without a first
//   look for a Ctrl-Z) find the same;
// - the block search's SSE2 loop finds what the AVX2 loop finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/block_search.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"
#include "dictionary/search.h"
#include "fuzz_support.h"

namespace {

using szotar::ScanControl;

// The capital of the first letter: a-z, and á é ü ö of CWI-2 only.
std::string ReferenceCapitalised(std::string query) {
  const auto first = static_cast<unsigned char>(query[0]);
  if (first >= 'a' && first <= 'z') query[0] = static_cast<char>(first - 'a' + 'A');
  if (first == 0xA0) query[0] = static_cast<char>(0x8F);  // á Á
  if (first == 0x82) query[0] = static_cast<char>(0x90);  // é É
  if (first == 0x81) query[0] = static_cast<char>(0x9A);  // ü Ü
  if (first == 0x94) query[0] = static_cast<char>(0x99);  // ö Ö
  return query;
}

// The 1-based position of `needle` in `line`, 0 when it does not occur.
std::size_t PlainFind(const std::string& line, const std::string& needle) {
  for (std::size_t at = 0; at + needle.size() <= line.size(); ++at)
    if (line.compare(at, needle.size(), needle) == 0) return at + 1;
  return 0;
}

const std::string kFiles[] = {"a01.txt", "m02.txt"};  // two of the 52, the rest empty

// The lines handed over, each checked where it matched; a stop at the
// `stop_at`th.
class Collector final : public szotar::SearchSink {
 public:
  Collector(const std::string& query, const std::string& capitalised, std::int64_t stop_at)
      : query_(query), capitalised_(capitalised), stop_at_(stop_at) {}
  std::optional<std::size_t> OnHits(std::span<const szotar::SearchHit> batch,
                                    szotar::PieceResult&) override {
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const szotar::SearchHit& found = batch[i];
      hits.emplace_back(found.text);
      const auto hit = szotar::LocateHit(found.text, query_, capitalised_);
      const std::string own(found.text);
      const std::size_t at = PlainFind(own, query_);
      const std::size_t expected_at = at != 0 ? at : PlainFind(own, capitalised_);
      if (static_cast<std::size_t>(hit.position) != expected_at) std::abort();
      if (hit.text != (at != 0 ? query_ : capitalised_)) std::abort();
      if (static_cast<std::int64_t>(hits.size()) == stop_at_) return i;
    }
    return std::nullopt;
  }
  bool OnPiece(szotar::PieceResult&) override { return false; }
  std::vector<std::string> hits;

 private:
  const std::string& query_;
  const std::string& capitalised_;
  std::int64_t stop_at_;
};

const std::filesystem::path& Dictionary() {
  static const std::filesystem::path dir = [] {
    const auto path = fuzz::Folder() / "nemet";
    std::filesystem::create_directories(path);
    for (int i = 0; i < szotar::kDictionaryFiles; ++i)
      fuzz::WriteWhole(path / szotar::DictionaryFileName(i), "");
    return path;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Buffer size, query length, the hit to stop at (0: none), where the
  // first file ends; then the query and the files' bytes.
  if (size < 5) return 0;
  const std::size_t block = 1 + data[0] % 200;
  const std::size_t query_length = 1 + data[1] % 30;
  const std::int64_t stop_at = data[2] % 8;
  if (size < 4 + query_length) return 0;
  const std::string query(reinterpret_cast<const char*>(data + 4), query_length);
  const std::string_view rest(reinterpret_cast<const char*>(data + 4 + query_length),
                              size - 4 - query_length);
  const std::size_t cut = rest.size() * data[3] / 256;
  const std::string_view contents[] = {rest.substr(0, cut), rest.substr(cut)};

  const std::string capitalised = szotar::CapitaliseFirst(query);
  if (capitalised != ReferenceCapitalised(query)) std::abort();

  std::vector<std::string> expected;
  bool any_line = false, last_was_hit = false;
  for (int f = 0; f < 2; ++f) {
    fuzz::WriteWhole(Dictionary() / kFiles[f], contents[f]);
    for (const auto& line : fuzz::ReferenceLines(contents[f])) {
      any_line = true;
      last_was_hit = PlainFind(line, query) != 0 || PlainFind(line, capitalised) != 0;
      if (last_was_hit) expected.push_back(line);
    }
  }

  const szotar::LineMatcher pattern(query, szotar::MatchOptions{});
  const std::filesystem::path folders[] = {Dictionary()};
  szotar::SearchSettings settings;
  settings.piece_size = block;
  Collector collector(query, capitalised, stop_at);
  const auto summary = szotar::Search(folders, std::span(&pattern, 1), settings, collector);
  const auto& hits = collector.hits;
  if (summary.failure) std::abort();
  const bool stops = stop_at != 0 && static_cast<std::int64_t>(expected.size()) >= stop_at;
  if (stops) expected.resize(static_cast<std::size_t>(stop_at));
  if (hits != expected || summary.hits != static_cast<std::int64_t>(hits.size()) ||
      summary.stopped != stops || summary.read_any_line != any_line ||
      summary.last_line_was_hit != (stops || last_was_hit))
    std::abort();

  // The command line's reads: every file mapped here (the search reads the
  // mapping, and a piece that holds a Ctrl-Z again by pread), or none, each
  // piece copied without a first look for a Ctrl-Z.
  for (const std::int64_t map_from : {std::int64_t{0}, szotar::kNeverMapped}) {
    szotar::SearchSettings fast = settings;
    fast.reads = szotar::PieceReads::kFast;
    fast.map_files_from = map_from;
    Collector other(query, capitalised, stop_at);
    const auto found = szotar::Search(folders, std::span(&pattern, 1), fast, other);
    if (found.failure || other.hits != hits || found.hits != summary.hits ||
        found.stopped != summary.stopped || found.read_any_line != summary.read_any_line ||
        found.last_line_was_hit != summary.last_line_was_hit)
      std::abort();
  }

  settings.count_only = true;
  Collector counter(query, capitalised, 0);
  const auto counted = szotar::Search(folders, std::span(&pattern, 1), settings, counter);
  if (!stops && (counted.hits != static_cast<std::int64_t>(expected.size()) ||
                 counted.last_line_was_hit != last_was_hit))
    std::abort();

  // Both loops of the block search over the first file as one run (up to
  // a Ctrl-Z), followed by the slack the search reads past it.
  const std::string_view first = contents[0].substr(0, contents[0].find('\x1a'));
  const std::string padded = std::string(first) + std::string(szotar::kReadSlack, 'x');
  const std::string_view run(padded.data(), first.size());
  for (const bool avx2 : {true, false}) {
    szotar::BlockSearch search(query, capitalised);
    search.UseAvx2(avx2);
    std::int64_t found = 0;
    const szotar::LineBatch::Handler tally = [&](std::span<szotar::SearchHit> lines) {
      found += static_cast<std::int64_t>(lines.size());
      return ScanControl::kContinue;
    };
    szotar::LineBatch batch(tally);
    search.Scan(run, batch);
    batch.Hand();
    const std::int64_t counted_here = search.Count(run);
    std::int64_t reference = 0;
    for (const auto& line : fuzz::ReferenceLines(contents[0]))
      reference += PlainFind(line, query) != 0 || PlainFind(line, capitalised) != 0;
    if (found != reference || counted_here != reference) std::abort();
  }
  return 0;
}
