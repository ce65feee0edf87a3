#include "cli/hit_printer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "cli/hit_format.h"
#include "dictionary/hit_rank.h"
#include "dictionary/search.h"

namespace szotar {

namespace {

class HitCounter final : public SearchSink {
 public:
  ScanControl OnHit(const SearchHit&, PieceResult&) override { return ScanControl::kContinue; }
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
  HitPrinter(const LineMatcher& matcher, const LookupOptions& options, bool colour,
             OutputSink& sink)
      : matcher_(matcher),
        format_(options.format, colour),
        rank_(options.rank),
        max_(options.max.value_or(std::numeric_limits<std::int64_t>::max())),
        sink_(sink) {}

  bool NeedsLineNumbers() const { return format_.NeedsLineNumbers(); }

  // On the search's threads: only `out` is written.
  ScanControl OnHit(const SearchHit& hit, PieceResult& out) override {
    const HitClass rank = rank_ ? ClassifyHit(hit.text, matcher_) : HitClass::kHeadword;
    if (rank < streamed_) return ScanControl::kContinue;  // printed by an earlier pass
    const std::size_t number_at = format_.Append(out.bytes, hit.file, hit.text, hit.match);
    out.marks.push_back({static_cast<std::uint32_t>(out.bytes.size()),
                         static_cast<std::uint32_t>(number_at), hit.line, rank});
    return ScanControl::kContinue;
  }

  bool OnPiece(PieceResult& out) override {
    if (first_pass_) hits_ += out.hits;
    if (!rank_ && !format_.NeedsLineNumbers() &&
        printed_ + static_cast<std::int64_t>(out.marks.size()) <= max_) {
      sink_.Write(out.bytes.view());  // the usual case: the piece as it is
      printed_ += static_cast<std::int64_t>(out.marks.size());
    } else {
      std::size_t begin = 0;
      for (const HitMark& mark : out.marks) {
        if (printed_ == max_) break;
        const int rank = static_cast<int>(mark.rank);
        if (rank == static_cast<int>(streamed_)) {
          Finish(sink_.buffer(), out, mark, begin);
          sink_.Flushed();
          ++printed_;
        } else if (rank < hold_below_) {
          HeldClass& held = held_[rank];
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
  std::int64_t Run(const std::filesystem::path& dir, int threads) {
    // Each piece in flight holds its printed form: as many go ahead as
    // what the rest leaves of kScanMemory holds of the largest so far.
    const std::size_t buffers_a_thread = matcher_.fold().Identity() ? 1 : 2;
    const int most_threads = threads > 0 ? threads : DefaultScanThreads();
    const std::size_t rest =
        static_cast<std::size_t>(most_threads) * buffers_a_thread * kPieceSize +
        (rank_ ? kHeldBytes : 0);
    SearchSettings settings;
    settings.threads = threads;
    settings.locate = format_.NeedsMatch();
    settings.count_lines = NeedsLineNumbers();
    settings.output_budget = std::max(kScanMemory - std::min(rest, kScanMemory), kLeastForOutputs);
    const auto pass = [&] {
      const std::filesystem::path folders[] = {dir};
      const ScanSummary summary = Search(folders, std::span(&matcher_, 1), settings, *this);
      if (summary.failure) throw *summary.failure;
    };
    if (!rank_) {
      pass();
      return hits_;
    }
    for (;;) {
      hold_below_ = kHitClasses;
      pass();
      first_pass_ = false;
      int next = static_cast<int>(streamed_) + 1;
      for (; next < hold_below_; ++next) PrintHeld(held_[next]);
      if (next >= kHitClasses || printed_ == max_ || sink_.error() != 0) break;
      streamed_ = static_cast<HitClass>(next);
    }
    return hits_;
  }

 private:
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
    const int first_held = static_cast<int>(streamed_) + 1;
    for (;;) {
      const int worst = hold_below_ - 1;
      if (worst < first_held) return;
      std::int64_t before_worst = 0;
      for (int c = first_held; c < worst; ++c)
        before_worst += static_cast<std::int64_t>(held_[c].ends.size());
      if (held_bytes_ <= kHeldBytes && before_worst < max_ - printed_) return;
      held_bytes_ -= held_[worst].bytes.size();
      held_[worst].Clear();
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

  const LineMatcher& matcher_;
  const HitFormat format_;
  const bool rank_;
  const std::int64_t max_;
  OutputSink& sink_;
  HitClass streamed_ = HitClass::kHeadword;  // the class printed as it comes
  int hold_below_ = kHitClasses;             // the classes held: after streamed_, before this
  std::array<HeldClass, kHitClasses> held_;
  std::size_t held_bytes_ = 0;
  bool first_pass_ = true;
  std::int64_t hits_ = 0, printed_ = 0;
};

}  // namespace

std::int64_t CountHits(const std::filesystem::path& dir, const LineMatcher& matcher, int threads) {
  HitCounter counter;
  SearchSettings settings;
  settings.threads = threads;
  settings.count_only = true;
  const std::filesystem::path folders[] = {dir};
  const ScanSummary summary = Search(folders, std::span(&matcher, 1), settings, counter);
  if (summary.failure) throw *summary.failure;
  return summary.hits;
}

std::int64_t PrintHits(const std::filesystem::path& dir, const LineMatcher& matcher,
                       const LookupOptions& options, bool colour, OutputSink& sink) {
  if (options.max == 0) return 0;
  HitPrinter printer(matcher, options, colour, sink);
  return printer.Run(dir, options.threads);
}

}  // namespace szotar
