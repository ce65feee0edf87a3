#include "dictionary/search_runner.h"

#include <cstdint>
#include <cstring>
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
  VisitingSink(const PatternVisitor& visit, const LineDigest* digest)
      : visit_(visit), digest_(digest) {}

  // On the search's threads: only `out` is written.
  ScanControl OnHit(const SearchHit& hit, PieceResult& out) override {
    std::string_view text = hit.text;
    thread_local std::string digested;
    if (digest_ != nullptr) {
      digested.clear();
      if (!(*digest_)(hit.text, digested)) return ScanControl::kContinue;
      text = digested;
    }
    const Record record{hit.pattern, static_cast<std::uint32_t>(hit.match.start),
                        static_cast<std::uint32_t>(hit.match.length),
                        static_cast<std::uint32_t>(text.size())};
    out.bytes.Append({reinterpret_cast<const char*>(&record), sizeof record});
    out.bytes.Append(text);
    return ScanControl::kContinue;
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
  const PatternVisitor& visit_;
  const LineDigest* digest_;
  bool stopped_ = false;
};

}  // namespace

RunSearch SearchRunner(std::vector<std::filesystem::path> dictionaries, int threads,
                       std::optional<FileFailure>* failure) {
  return [dictionaries = std::move(dictionaries), threads, failure](
             std::span<const LineMatcher> patterns, const PatternVisitor& visit,
             const LineDigest* digest) {
    VisitingSink sink(visit, digest);
    SearchSettings settings;
    settings.threads = threads;
    settings.map_files_from = kMappedFilesFrom;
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
