#include "screens/search/learner_results.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "dictionary/hit_rank.h"
#include "dictionary/learner_search.h"
#include "dictionary/search.h"
#include "screens/kit/screen_kit.h"
#include "screens/search/result_list.h"
#include "screens/search/result_screen.h"

namespace szotar {

namespace {

// The note over the nearest words' entries: inside the query box, under
// the row that the page breaks and the question write.
constexpr int kNoteColumn = 5, kNoteRow = 4;

// Each hit (or each piece's digest) handed over as it is found, on the
// calling thread; the hit's dictionary is kept where the visitor can read
// it.
class VisitingSink final : public SearchSink {
 public:
  VisitingSink(const PatternVisitor& visit, const RunDigest* digest, int& dictionary)
      : visit_(visit), digest_(digest), dictionary_(dictionary) {}
  void OnRun(std::string_view run, int dictionary, int, PieceResult&) override {
    if (digest_ == nullptr) return;
    dictionary_ = dictionary;
    digested_.clear();
    (*digest_)(run, digested_);
    if (!digested_.empty()) visit_(digested_, -1, {});  // a digest's visitor goes on
  }
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult&) override {
    if (digest_ != nullptr) return std::nullopt;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      dictionary_ = hits[i].dictionary;
      if (visit_(hits[i].text, hits[i].pattern, hits[i].match) == ScanControl::kStop) return i;
    }
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }

 private:
  const PatternVisitor& visit_;
  const RunDigest* digest_;
  int& dictionary_;
  std::string digested_;
};

// The screens' way of searching: one thread, one file open at a time, a
// piece of kScanBlockSize at a time; a file failure is reported and ends
// the program, after the hits before it.
ScanSummary SearchForScreens(Program& program, std::span<const LineMatcher> patterns,
                             const PatternVisitor& visit, const RunDigest* digest = nullptr,
                             int* dictionary = nullptr) {
  int ignored = 0;
  VisitingSink sink(visit, digest, dictionary != nullptr ? *dictionary : ignored);
  SearchSettings settings;
  settings.locate = true;
  settings.piece_size = kScanBlockSize;
  const ScanSummary summary = Search(SearchedFolders(program), patterns, settings, sink);
  FinishScan(program, summary);
  return summary;
}

ScanControl List(Program& program, std::string_view line, LineMatch match, int dictionary) {
  ++program.MatchCount;
  WriteCounters(program);
  ListHit(program, line,
          HitLocation{line.substr(match.start, match.length), static_cast<int>(match.start) + 1},
          DictionaryMark(program, dictionary));
  return program.PageRow == kPageRows ? PageBreak(program) : ScanControl::kContinue;
}

}  // namespace

bool UsesLearnerSearch(const Program& program) { return program.Learner.Any() || program.Rank; }

void ListLearnerResults(Program& program) {
  LearnerSearch search(program.Query, program.Learner);
  const RunSearch run = [&program](std::span<const LineMatcher> patterns,
                                   const PatternVisitor& visit, const RunDigest* digest) {
    return !SearchForScreens(program, patterns, visit, digest).stopped;
  };
  search.FollowLdLines(run);

  const std::span<const LineMatcher> matchers = search.matchers();
  const std::vector<PlannedPattern>& patterns = search.patterns();
  const bool stems = std::any_of(patterns.begin(), patterns.end(), [](const PlannedPattern& p) {
    return p.kind != PatternKind::kLiteral;
  });
  // Ranked: one pass for each class, the query's own hits before the
  // stems', so that nothing of the dictionary is held.
  const int classes = program.Rank ? (stems ? 2 : 1) * kHitClasses : 1;
  bool stopped = false, read_any_line = false;
  int dictionary = 0;  // the dictionary of the hit being listed
  for (int wanted = 0; wanted < classes && !stopped; ++wanted) {
    const ScanSummary summary = SearchForScreens(
        program, matchers,
        [&](std::string_view line, int pattern, LineMatch m) {
          if (!search.Keeps(pattern, line)) return ScanControl::kContinue;
          if (program.Rank) {
            const auto p = static_cast<std::size_t>(pattern);
            const int group = patterns[p].kind == PatternKind::kLiteral ? 0 : 1;
            if (group * kHitClasses + static_cast<int>(ClassifyHit(line, matchers[p])) != wanted)
              return ScanControl::kContinue;
          }
          return List(program, line, m, dictionary);
        },
        nullptr, &dictionary);
    stopped = summary.stopped;
    read_any_line = read_any_line || summary.read_any_line;
  }

  if (program.MatchCount == 0 && program.Learner.fuzzy) {
    const std::vector<std::string> nearest = search.FindNearest(run);
    if (!nearest.empty()) {
      WriteAt(program.Console, kNoteColumn, kNoteRow, kLightGrey,
              " A LEGKÖZELEBBI SZAVAK BEJEGYZÉSEI ..."_cwi);
      const std::vector<LineMatcher> near = search.NearestMatchers(nearest);
      for (std::size_t word = 0; word < nearest.size() && !stopped; ++word) {
        stopped = SearchForScreens(
                      program, near,
                      [&](std::string_view line, int, LineMatch m) {
                        if (search.NearestOf(line, nearest) != word) return ScanControl::kContinue;
                        return List(program, line, m, dictionary);
                      },
                      nullptr, &dictionary)
                      .stopped;
      }
    }
  }
  if (program.MatchCount == 0) ShowNotFound(program, read_any_line);
}

}  // namespace szotar
