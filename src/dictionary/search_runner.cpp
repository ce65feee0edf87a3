#include "dictionary/search_runner.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "dictionary/search.h"

namespace szotar {

namespace {

// Each hit kept in its piece's bytes: the fixed part, then the line.
struct Record {
  std::int32_t pattern;
  std::uint32_t start, length, size;
};

class VisitingSink final : public SearchSink {
 public:
  VisitingSink(const PatternVisitor& visit, const RunDigest* digest)
      : visit_(visit), digest_(digest) {}

  // On the search's threads: only `out` is written.
  void OnRun(std::string_view run, int, int, PieceResult& out) override {
    if (digest_ == nullptr) return;
    thread_local std::string digested;
    digested.clear();
    (*digest_)(run, digested);
    if (!digested.empty()) Keep(-1, {}, digested, out);
  }

  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult& out) override {
    if (digest_ == nullptr)
      for (const SearchHit& hit : hits) Keep(hit.pattern, hit.match, hit.text, out);
    return std::nullopt;
  }

  bool OnPiece(PieceResult& out) override {
    const std::string_view bytes = out.bytes.view();
    for (std::size_t at = 0; at + sizeof(Record) <= bytes.size();) {
      Record record;
      std::memcpy(&record, bytes.data() + at, sizeof record);
      at += sizeof record;
      const std::string_view line = bytes.substr(at, record.size);
      at += record.size;
      if (visit_(line, record.pattern, LineMatch{record.start, record.length}) ==
          ScanControl::kStop) {
        stopped_ = true;
        return true;
      }
    }
    return false;
  }

  bool stopped() const { return stopped_; }

 private:
  static void Keep(int pattern, LineMatch match, std::string_view text, PieceResult& out) {
    const Record record{pattern, static_cast<std::uint32_t>(match.start),
                        static_cast<std::uint32_t>(match.length),
                        static_cast<std::uint32_t>(text.size())};
    out.bytes.Append({reinterpret_cast<const char*>(&record), sizeof record});
    out.bytes.Append(text);
  }

  const PatternVisitor& visit_;
  const RunDigest* digest_;
  bool stopped_ = false;
};

}  // namespace

RunSearch SearchRunner(std::vector<std::filesystem::path> dictionaries, int threads,
                       std::optional<FileFailure>* failure) {
  return [dictionaries = std::move(dictionaries), threads, failure](
             std::span<const LineMatcher> patterns, const PatternVisitor& visit,
             const RunDigest* digest) {
    VisitingSink sink(visit, digest);
    SearchSettings settings;
    settings.threads = threads;
    settings.reads = PieceReads::kFast;
    settings.locate = true;
    const ScanSummary summary = Search(dictionaries, patterns, settings, sink);
    if (summary.failure) {
      *failure = summary.failure;
      return false;
    }
    return !sink.stopped();
  };
}

}  // namespace szotar
