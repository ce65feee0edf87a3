#include "cli/learner_lookup.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "charset/printable.h"
#include "cli/hit_printer.h"
#include "dictionary/block_search.h"
#include "dictionary/hit_rank.h"
#include "dictionary/learner_search.h"
#include "dictionary/nearest_words.h"
#include "dictionary/search_runner.h"
#include "dictionary/spelling_variants.h"
#include "dictionary/stemmer.h"
#include "files/text_file.h"

namespace szotar {

namespace {

// With --rank: the query's own hits (its spellings too) first, then those
// of its stems and forms, each by the usual classes.
int Group(PatternKind kind) { return kind == PatternKind::kLiteral ? 0 : 1; }

}  // namespace

bool NeedsLearnerLookup(std::string_view query, const LookupOptions& options) {
  return options.stem || options.fuzzy ||
         (options.match.ignore_accents && !UmlautSpellings(query).empty());
}

std::string NearestNote(std::string_view query, std::span<const std::string> words) {
  std::string note = "no entry contains '" + Printable(CwiToUtf8(query)) + "'; nearest: ";
  for (std::size_t i = 0; i < words.size(); ++i)
    note += (i > 0 ? ", " : "") + Printable(CwiToUtf8(words[i]));
  return note;
}

int RunLearnerLookup(const DictionarySet& dictionaries, std::string_view query, bool count_only,
                     OutputSink& sink, std::FILE* err, bool colour, const LookupOptions& options) {
  std::optional<Stemmer> stemmer;
  if (options.stem) {
    const char* dicpath = std::getenv("DICPATH");
    // Only the languages the query's letters allow: a quarter of a second
    // for both, most of it Hungarian.
    stemmer = Stemmer::Load(dicpath != nullptr ? dicpath : "", LanguagesOf(query));
    if (!stemmer->missing_hint().empty())
      std::fprintf(err, "szotar: %s\n", stemmer->missing_hint().c_str());
  }
  LearnerOptions learner_options{options.match, stemmer && stemmer->any() ? &*stemmer : nullptr,
                                 options.fuzzy};
  LearnerSearch search(query, learner_options);
  std::optional<FileFailure> failure;
  const RunSearch run = SearchRunner(dictionaries.folders, options.threads, &failure);
  const auto rethrow = [&failure] {
    if (failure) throw *failure;
  };
  search.FollowLdLines(run);
  rethrow();

  const std::span<const LineMatcher> matchers = search.matchers();
  const std::vector<PlannedPattern>& patterns = search.patterns();
  HitPlan plan;
  plan.patterns = matchers;
  plan.via_column = options.stem || options.fuzzy;
  plan.classes = options.rank ? 2 * kHitClasses : 1;
  const bool rank = options.rank;
  // With --fuzzy the nearest words are gathered in the same pass, until a
  // hit shows they are not wanted.
  const std::unique_ptr<NearestWords> nearest =
      options.fuzzy && !count_only ? search.MakeNearest() : nullptr;
  std::atomic<bool> found{false}, gathered{false};
  if (nearest) {
    plan.digest = [&nearest, &found, &gathered](std::string_view lines, std::string& digest) {
      gathered.store(true, std::memory_order_relaxed);
      if (!found.load(std::memory_order_relaxed)) nearest->DigestRun(lines, digest);
    };
    plan.take = [&nearest](std::string_view digest, const PieceResult& piece) {
      nearest->TakeDigest(digest, DigestPlace{piece.dictionary, piece.file, piece.first_line});
    };
  }
  plan.classify = [&search, &matchers, &patterns, rank, &found](const SearchHit& hit) {
    if (!search.Keeps(hit.pattern, hit.text)) return -1;
    found.store(true, std::memory_order_relaxed);
    if (!rank) return 0;
    const auto p = static_cast<std::size_t>(hit.pattern);
    return Group(patterns[p].kind) * kHitClasses +
           static_cast<int>(ClassifyHit(hit.text, matchers[p]));
  };
  plan.via = [&patterns](const SearchHit& hit) {
    return HitVia{patterns[static_cast<std::size_t>(hit.pattern)].via};
  };
  const std::int64_t hits = count_only
                                ? CountPlannedHits(dictionaries, plan, options.threads)
                                : PrintPlannedHits(dictionaries, plan, options, colour, sink);
  if (hits > 0 || !options.fuzzy) {
    if (count_only) sink.Write(std::to_string(hits) + "\n");
    return hits > 0 ? 0 : 1;
  }

  // Nothing found: the nearest words' entries, the nearest first. They
  // were gathered unless nothing was printed (--max=0) or only counted.
  const std::vector<std::string> words =
      nearest && gathered.load() ? nearest->Best() : search.FindNearest(run);
  rethrow();
  if (count_only) sink.Write("0\n");
  if (words.empty()) return 1;
  sink.Flush();
  std::fprintf(err, "szotar: %s\n", NearestNote(query, words).c_str());
  if (count_only) return 1;
  const std::vector<LineMatcher> near_matchers = search.NearestMatchers(words);
  HitPlan near;
  near.patterns = near_matchers;
  near.via_column = true;
  near.classes = static_cast<int>(words.size());
  near.classify = [&search, &words](const SearchHit& hit) {
    const auto word = search.NearestOf(hit.text, words);
    return word ? static_cast<int>(*word) : -1;
  };
  near.via = [&search, &words](const SearchHit& hit) {
    const auto word = search.NearestOf(hit.text, words);
    return HitVia{word ? std::string_view(words[*word]) : std::string_view(), true};
  };
  // Their lines were kept while they were gathered, unless too many.
  const std::optional<std::vector<NearLine>> lines =
      nearest && gathered.load() ? nearest->LinesOf(words) : std::nullopt;
  if (lines)
    near.replay = [&lines, &near_matchers](SearchSink& printer) {
      PieceResult out;
      // Each line with the readable bytes after it that a search's hits have.
      std::string padded(kMaxLineLength + kReadSlack, '\0');
      for (const NearLine& line : *lines) {
        std::copy(line.text.begin(), line.text.end(), padded.begin());
        const std::string_view text(padded.data(), line.text.size());
        // As the search hands it: the first pattern that matches, and where.
        for (std::size_t p = 0; p < near_matchers.size(); ++p) {
          const auto match = near_matchers[p].Find(text);
          if (!match) continue;
          out.Clear();
          out.dictionary = line.dictionary;
          out.file = line.file;
          out.first_line = line.number;
          out.lines = out.hits = 1;
          const SearchHit hit{line.dictionary, line.file, 0, text, static_cast<int>(p), *match};
          printer.OnHits(std::span(&hit, 1), out);
          if (printer.OnPiece(out)) return;
          break;
        }
      }
    };
  PrintPlannedHits(dictionaries, near, options, colour, sink);
  // The query itself found nothing.
  return 1;
}

}  // namespace szotar
