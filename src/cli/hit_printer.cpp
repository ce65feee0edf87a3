#include "cli/hit_printer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/hit_format.h"
#include "dictionary/hit_rank.h"
#include "dictionary/search.h"
#include "files/text_file.h"

namespace szotar {

namespace {

class HitCounter final : public SearchSink {
 public:
  std::optional<std::size_t> OnHits(std::span<const SearchHit>, PieceResult&) override {
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }
};

// Ranked output holds back the hits of the classes after the one it prints
// as they come, up to this many bytes; classes that do not fit are printed
// by a further pass over the dictionary.
constexpr std::size_t kHeldBytes = 1024 * 1024;

// A class's hits held back: their bytes and where each one ends.
struct HeldClass {
  ByteBuffer bytes;
  std::vector<std::size_t> ends;
  void Clear() {
    bytes.Clear();
    bytes.Shrink(0);
    ends.clear();
  }
};

// What the threads' read buffers (and folded copies), the held classes and
// the outputs of the pieces in flight may hold together; the outputs get at
// least the second figure.
constexpr std::size_t kScanMemory = 8 * 1024 * 1024;
constexpr std::size_t kLeastForOutputs = 2 * 1024 * 1024;

class HitPrinter final : public SearchSink {
 public:
  HitPrinter(const HitPlan& plan, const LookupOptions& options, bool colour,
             const DictionarySet& dictionaries, OutputSink& sink)
      : plan_(plan),
        format_(options.format, colour, dictionaries.marks, plan.via_column),
        ranked_(plan.classes > 1),
        max_(options.max.value_or(std::numeric_limits<std::int64_t>::max())),
        sink_(sink),
        held_(static_cast<std::size_t>(plan.classes)),
        lines_at_once_(format_.WritesPlainLines() && !ranked_ && !plan.classify) {}

  bool NeedsLineNumbers() const { return format_.NeedsLineNumbers(); }

  // On the search's threads: only `out` is written.
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult& out) override {
    if (lines_at_once_) {
      AppendRuns(hits, out);
      return std::nullopt;
    }
    for (const SearchHit& hit : hits) Append(hit, out);
    return std::nullopt;
  }

  // On the search's threads: only `out` is written.
  void OnRun(std::string_view run, int, int, PieceResult& out) override {
    if (!plan_.digest || !first_pass_) return;
    plan_.digest(run, out.beside);
  }

  bool OnPiece(PieceResult& out) override {
    if (first_pass_ && plan_.take && !out.beside.empty()) plan_.take(out.beside, out);
    if (first_pass_) hits_ += out.hits;
    if (lines_at_once_) {
      WriteLines(out);
    } else if (!ranked_ && !format_.NeedsLineNumbers() &&
               printed_ + static_cast<std::int64_t>(out.marks.size()) <= max_) {
      sink_.Write(out.bytes.view());  // the usual case: the piece as it is
      printed_ += static_cast<std::int64_t>(out.marks.size());
    } else {
      std::size_t begin = 0;
      for (const HitMark& mark : out.marks) {
        if (printed_ == max_) break;
        const int rank = static_cast<int>(mark.rank);
        if (rank == streamed_) {
          Finish(sink_.buffer(), out, mark, begin);
          sink_.Flushed();
          ++printed_;
        } else if (rank < hold_below_) {
          HeldClass& held = held_[static_cast<std::size_t>(rank)];
          const std::size_t size_before = held.bytes.size();
          Finish(held.bytes, out, mark, begin);
          held.ends.push_back(held.bytes.size());
          held_bytes_ += held.bytes.size() - size_before;
          DropWhatCannotBeHeld();
        }
        begin = mark.end;
      }
    }
    return printed_ == max_ || sink_.error() != 0;
  }

  // One pass for each class that could not be held back.
  // Throws the FileFailure that ends a pass.
  std::int64_t Run(const DictionarySet& dictionaries, int threads) {
    // Each piece in flight holds its printed form: as many go ahead as
    // what the rest leaves of kScanMemory holds of the largest so far.
    const bool folds = std::any_of(plan_.patterns.begin(), plan_.patterns.end(),
                                   [](const LineMatcher& m) { return !m.fold().Identity(); });
    const std::size_t buffers_a_thread = folds ? 2 : 1;
    const int most_threads = threads > 0 ? threads : DefaultScanThreads();
    const std::size_t rest =
        static_cast<std::size_t>(most_threads) * buffers_a_thread * kPieceSize +
        (ranked_ ? kHeldBytes : 0);
    SearchSettings settings;
    settings.threads = threads;
    settings.reads = PieceReads::kFast;
    settings.locate = format_.NeedsMatch();
    settings.count_lines = NeedsLineNumbers();
    settings.output_budget = std::max(kScanMemory - std::min(rest, kScanMemory), kLeastForOutputs);
    const auto pass = [&] {
      if (plan_.replay) return plan_.replay(*this);
      const ScanSummary summary = Search(dictionaries.folders, plan_.patterns, settings, *this);
      if (summary.failure) throw *summary.failure;
    };
    if (!ranked_) {
      pass();
      return hits_;
    }
    for (;;) {
      hold_below_ = plan_.classes;
      pass();
      first_pass_ = false;
      int next = streamed_ + 1;
      for (; next < hold_below_; ++next) PrintHeld(held_[static_cast<std::size_t>(next)]);
      if (next >= plan_.classes || printed_ == max_ || sink_.error() != 0) break;
      streamed_ = next;
    }
    return hits_;
  }

 private:
  // One hit, its place in the piece's bytes kept in a mark.
  void Append(const SearchHit& hit, PieceResult& out) const {
    const int rank = plan_.classify ? plan_.classify(hit) : 0;
    if (rank < 0) {
      --out.hits;  // the plan says it is no hit after all
      return;
    }
    if (rank < streamed_) return;  // printed by an earlier pass
    const HitVia via = plan_.via ? plan_.via(hit) : HitVia{};
    const std::size_t number_at =
        format_.Append(out.bytes, hit.file, hit.text, hit.match, hit.dictionary, via);
    out.marks.push_back({static_cast<std::uint32_t>(out.bytes.size()),
                         static_cast<std::uint32_t>(number_at), hit.line,
                         static_cast<HitClass>(rank)});
  }

  // Hits that are each their line and a line feed: the lines that follow
  // one another in the piece written in one pass, without marks.
  void AppendRuns(std::span<const SearchHit> hits, PieceResult& out) const {
    for (std::size_t i = 0; i < hits.size();) {
      const char* const start = hits[i].text.data();
      const char* end = start + hits[i].text.size();
      for (++i; i < hits.size() && hits[i].text.data() == NextLine(end); ++i)
        end = hits[i].text.data() + hits[i].text.size();
      format_.AppendLines(out.bytes, {start, static_cast<std::size_t>(end - start)});
    }
  }

  // Where the next line starts when a hit's text, ending at `text_end`, is
  // all of its line; else null. The bytes after a piece's lines may be read.
  static const char* NextLine(const char* text_end) {
    if (*text_end != textbyte::kCr) return nullptr;
    return text_end[1] == textbyte::kLf ? text_end + 2 : text_end + 1;
  }

  // What AppendRuns made of a piece, up to --max: each hit ends with the
  // only line feed in its bytes (no glyph is written as one).
  void WriteLines(const PieceResult& out) {
    std::string_view bytes = out.bytes.view();
    std::int64_t count = out.hits;
    if (printed_ + count > max_) {
      count = max_ - printed_;
      std::size_t end = 0;
      for (std::int64_t k = 0; k < count; ++k) end = bytes.find('\n', end) + 1;
      bytes = bytes.substr(0, end);
    }
    sink_.Write(bytes);
    printed_ += count;
  }

  // The hit's bytes, its JSON line number put in.
  static void Finish(ByteBuffer& to, const PieceResult& out, const HitMark& mark,
                     std::size_t begin) {
    if (mark.number_at == mark.end) {
      to.Append(out.bytes.view(begin, mark.end));
      return;
    }
    to.Append(out.bytes.view(begin, mark.number_at));
    to.Append(std::to_string(out.first_line + mark.line));
    to.Append(out.bytes.view(mark.number_at, mark.end));
  }

  // The worst classes held go when the bytes exceed the bound, or when the
  // better ones already make up the hits still to print.
  void DropWhatCannotBeHeld() {
    const int first_held = streamed_ + 1;
    for (;;) {
      const int worst = hold_below_ - 1;
      if (worst < first_held) return;
      std::int64_t before_worst = 0;
      for (int c = first_held; c < worst; ++c)
        before_worst += static_cast<std::int64_t>(held_[static_cast<std::size_t>(c)].ends.size());
      if (held_bytes_ <= kHeldBytes && before_worst < max_ - printed_) return;
      HeldClass& dropped = held_[static_cast<std::size_t>(worst)];
      held_bytes_ -= dropped.bytes.size();
      dropped.Clear();
      hold_below_ = worst;
    }
  }

  void PrintHeld(HeldClass& held) {
    std::size_t begin = 0;
    for (const std::size_t end : held.ends) {
      if (printed_ == max_) break;
      sink_.Write(held.bytes.view(begin, end));
      ++printed_;
      begin = end;
    }
    held_bytes_ -= held.bytes.size();
    held.Clear();
  }

  const HitPlan& plan_;
  const HitFormat format_;
  const bool ranked_;
  const std::int64_t max_;
  OutputSink& sink_;
  int streamed_ = 0;  // the class printed as it comes
  int hold_below_;    // the classes held: after streamed_, before this
  std::vector<HeldClass> held_;
  std::size_t held_bytes_ = 0;
  bool first_pass_ = true;
  std::int64_t hits_ = 0, printed_ = 0;
  // Each hit is its line: runs of them go at once (AppendRuns).
  const bool lines_at_once_;
};

// Counts the hits the plan keeps.
class PlannedCounter final : public SearchSink {
 public:
  explicit PlannedCounter(const HitPlan& plan) : plan_(plan) {}
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult& out) override {
    for (const SearchHit& hit : hits)
      if (plan_.classify(hit) < 0) --out.hits;
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }

 private:
  const HitPlan& plan_;
};

}  // namespace

std::int64_t CountHits(const DictionarySet& dictionaries, const LineMatcher& matcher, int threads) {
  HitCounter counter;
  SearchSettings settings;
  settings.threads = threads;
  settings.reads = PieceReads::kFast;
  settings.count_only = true;

  const ScanSummary summary =
      Search(dictionaries.folders, std::span(&matcher, 1), settings, counter);
  if (summary.failure) throw *summary.failure;
  return summary.hits;
}

std::int64_t PrintHits(const DictionarySet& dictionaries, const LineMatcher& matcher,
                       const LookupOptions& options, bool colour, OutputSink& sink) {
  HitPlan plan;
  plan.patterns = std::span(&matcher, 1);
  if (options.rank) {
    plan.classes = kHitClasses;
    plan.classify = [&matcher](const SearchHit& hit) {
      return static_cast<int>(ClassifyHit(hit.text, matcher));
    };
  }
  return PrintPlannedHits(dictionaries, plan, options, colour, sink);
}

std::int64_t PrintPlannedHits(const DictionarySet& dictionaries, const HitPlan& plan,
                              const LookupOptions& options, bool colour, OutputSink& sink) {
  if (options.max == 0) return 0;
  HitPrinter printer(plan, options, colour, dictionaries, sink);
  return printer.Run(dictionaries, options.threads);
}

std::int64_t CountPlannedHits(const DictionarySet& dictionaries, const HitPlan& plan, int threads) {
  if (!plan.classify) {
    HitCounter counter;
    SearchSettings settings;
    settings.threads = threads;
    settings.reads = PieceReads::kFast;
    settings.count_only = true;
    const ScanSummary summary = Search(dictionaries.folders, plan.patterns, settings, counter);
    if (summary.failure) throw *summary.failure;
    return summary.hits;
  }
  PlannedCounter counter(plan);
  SearchSettings settings;
  settings.threads = threads;
  settings.reads = PieceReads::kFast;
  const ScanSummary summary = Search(dictionaries.folders, plan.patterns, settings, counter);
  if (summary.failure) throw *summary.failure;
  return summary.hits;
}

}  // namespace szotar
