#include "dictionary/search.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <thread>

#include "dictionary/dictionary.h"
#include "dictionary/piece_scan.h"
#include "files/text_file.h"

namespace szotar {

using search_detail::Folders;
using search_detail::PieceFacts;

std::int64_t CountLineEnds(const char* from, const char* to) {
  return std::count(from, to, textbyte::kCr);
}

int DefaultScanThreads() {
  cpu_set_t set;
  int cpus = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, 12);
}

// Below this many bytes a thread of its own costs more (its start, the
// hand-overs) than it saves.
constexpr std::int64_t kBytesPerThread = 8 * 1024 * 1024;

int ThreadsForBytes(std::int64_t bytes) {
  const std::int64_t wanted = bytes / kBytesPerThread;
  return static_cast<int>(std::clamp<std::int64_t>(wanted, 1, DefaultScanThreads()));
}

namespace search_detail {

Folders::Folders(std::span<const std::filesystem::path> paths)
    : paths_(paths.begin(), paths.end()) {
  for (const auto& path : paths_) {
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    fds_.push_back(fd >= 0 ? fd : -errno);
  }
}

Folders::~Folders() {
  for (const int fd : fds_)
    if (fd >= 0) ::close(fd);
}

int Folders::Open(int folder, int file, int* fd, std::int64_t* size) const {
  const int dir = fds_[static_cast<std::size_t>(folder)];
  if (dir < 0) return -dir;
  return OpenTextFile(dir, DictionaryFileName(file).c_str(), fd, size);
}

std::int64_t Folders::Bytes() const {
  std::int64_t bytes = 0;
  for (const int dir : fds_) {
    if (dir < 0) continue;
    for (int file = 0; file < kDictionaryFiles; ++file) {
      struct stat info {};
      if (::fstatat(dir, DictionaryFileName(file).c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
        bytes += info.st_size;
    }
  }
  return bytes;
}

void FreeBytes::operator()(char* bytes) const { std::free(bytes); }

PieceBuffer MakePieceBuffer(std::size_t piece_size) {
  constexpr std::size_t alignment = LineRanges::kAlignment;
  const std::size_t size = LineRanges::BufferSize(piece_size) + kReadSlack;
  auto* bytes = static_cast<char*>(
      std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
  if (bytes == nullptr) throw std::bad_alloc();
  return PieceBuffer(bytes);
}

std::int64_t LinesIn(std::string_view run) {
  if (run.empty()) return 0;
  return CountLineEnds(run.data(), run.data() + run.size()) + (run.back() == textbyte::kCr ? 0 : 1);
}

PieceFacts ProcessRun(std::string_view run, int folder, int file, const PatternSet& patterns,
                      const SearchSettings& settings, SearchSink& sink,
                      PatternSet::Scratch& scratch, PieceResult& out) {
  out.Clear();
  out.dictionary = folder;
  out.file = file;
  PieceFacts facts;
  if (run.empty()) return facts;
  facts.any_line = true;
  if (settings.count_lines) out.lines = LinesIn(run);
  sink.OnRun(run, folder, file, out);
  if (settings.count_only) {
    out.hits = patterns.Count(run, scratch);
    if (out.hits == kRunHoldsCtrlZ) {
      facts.holds_ctrl_z = true;
      return facts;
    }
    facts.last_line_was_hit = out.hits > 0 && patterns.LastLineMatches(run);
    return facts;
  }
  const char* last_hit = nullptr;
  const char* counted_to = run.data();
  std::uint32_t line_number = 0;
  const PatternBatch::Handler hand = [&](std::span<SearchHit> found) {
    for (SearchHit& hit : found) {
      hit.dictionary = folder;
      hit.file = file;
      if (settings.count_lines) {
        line_number += static_cast<std::uint32_t>(CountLineEnds(counted_to, hit.text.data()));
        counted_to = hit.text.data();
        hit.line = line_number;
      }
    }
    out.hits += static_cast<std::int64_t>(found.size());
    const std::optional<std::size_t> stop = sink.OnHits(found, out);
    const std::size_t taken = stop ? *stop + 1 : found.size();
    out.hits -= static_cast<std::int64_t>(found.size() - taken);
    last_hit = found[taken - 1].text.data();
    return stop ? ScanControl::kStop : ScanControl::kContinue;
  };
  PatternBatch hits(hand);
  RunEnd ended = patterns.Scan(run, scratch, hits);
  // A run that holds a Ctrl-Z is read again: what is gathered of it goes.
  if (ended == RunEnd::kWhole && hits.Hand()) ended = RunEnd::kStopped;
  facts.holds_ctrl_z = ended == RunEnd::kCtrlZ;
  facts.stopped = ended == RunEnd::kStopped;
  // A stop comes at a hit, which is then the last line read.
  facts.last_line_was_hit = facts.stopped || last_hit == LastLineStart(run);
  return facts;
}

PieceFacts SearchPiece(const PieceSource& source, std::int64_t begin, std::int64_t end,
                       const PatternSet& patterns, const SearchSettings& settings, SearchSink& sink,
                       PatternSet::Scratch& scratch, char* buffer, PieceResult& out,
                       bool* ends_file, int* read_error) {
  const LineRanges ranges(source.fd, source.size);
  *ends_file = false;
  if (source.mapped != nullptr && source.mapped->data() != nullptr) {
    std::optional<PieceFacts> facts;
    {
      const MappedRead reading(*source.mapped);
      if (const auto run = ranges.MappedLines(begin, end, *source.mapped, kReadSlack))
        facts =
            ProcessRun(*run, source.folder, source.file, patterns, settings, sink, scratch, out);
    }
    if (facts && !facts->holds_ctrl_z && source.mapped->Intact(source.fd)) return *facts;
    // Near the file's end, or the file ends at a Ctrl-Z, or it has shrunk:
    // read as the reader does.
  }
  if (settings.reads == PieceReads::kFast) {
    const std::string_view run = ranges.ReadLines(begin, end, buffer, ends_file, read_error, false);
    if (*read_error != 0) return {};
    PieceFacts facts =
        ProcessRun(run, source.folder, source.file, patterns, settings, sink, scratch, out);
    if (!facts.holds_ctrl_z) return facts;
  }
  const std::string_view run = ranges.ReadLines(begin, end, buffer, ends_file, read_error);
  if (*read_error != 0) return {};
  return ProcessRun(run, source.folder, source.file, patterns, settings, sink, scratch, out);
}

void Note(ScanSummary& summary, const PieceResult& out, const PieceFacts& facts) {
  summary.hits += out.hits;
  if (facts.any_line) {
    summary.read_any_line = true;
    summary.last_line_was_hit = facts.last_line_was_hit;
  }
}

namespace {

// One file after the other on the calling thread, one open at a time,
// piece after piece through one buffer.
void ScanOnCallingThread(const Folders& folders, const PatternSet& patterns,
                         const SearchSettings& settings, SearchSink& sink, ScanSummary& summary) {
  const std::size_t piece_size = std::max<std::size_t>(settings.piece_size, 1);
  const PieceBuffer buffer = MakePieceBuffer(piece_size);
  PatternSet::Scratch scratch;
  PieceResult out;
  for (int folder = 0; folder < folders.size(); ++folder) {
    for (int file = 0; file < kDictionaryFiles; ++file) {
      const auto path = [&] { return folders.path(folder) / DictionaryFileName(file); };
      int fd = -1;
      std::int64_t size = 0;
      if (const int error = folders.Open(folder, file, &fd, &size))
        throw MakeFailure(error, where::kDictionaryOpen, path());
      const bool map = settings.reads == PieceReads::kFast && size >= settings.map_files_from;
      const MappedFile mapped = map ? MappedFile(fd, size) : MappedFile();
      const PieceSource source{folder, file, fd, size, map ? &mapped : nullptr};
      int read_error = 0;
      std::int64_t lines_before = 0;
      for (std::int64_t begin = 0; begin < size && !summary.stopped;) {
        const std::int64_t end =
            std::min<std::int64_t>(size, begin + static_cast<std::int64_t>(piece_size));
        bool ends_file = false;
        const PieceFacts facts = SearchPiece(source, begin, end, patterns, settings, sink, scratch,
                                             buffer.get(), out, &ends_file, &read_error);
        if (read_error != 0) break;
        out.first_line = lines_before + 1;
        lines_before += out.lines;
        Note(summary, out, facts);
        if (facts.any_line && (sink.OnPiece(out) || facts.stopped)) summary.stopped = true;
        if (ends_file) break;
        begin = end;
      }
      // Linux closes the descriptor even when close reports EINTR.
      const int close_error = ::close(fd) != 0 && errno != EINTR ? errno : 0;
      if (read_error != 0) throw MakeFailure(read_error, where::kDictionaryRead, path());
      if (close_error != 0) throw MakeFailure(close_error, where::kDictionaryClose, path());
      if (summary.stopped) return;
    }
  }
}

}  // namespace
}  // namespace search_detail

ScanSummary Search(std::span<const std::filesystem::path> dictionaries,
                   std::span<const LineMatcher> patterns, const SearchSettings& settings,
                   SearchSink& sink) {
  const PatternSet set(patterns, settings.locate);
  const Folders folders(dictionaries);
  SearchSettings chosen = settings;
  if (chosen.threads <= 0) chosen.threads = ThreadsForBytes(folders.Bytes());
  ScanSummary summary;
  try {
    if (chosen.threads == 1)
      search_detail::ScanOnCallingThread(folders, set, chosen, sink, summary);
    else
      search_detail::ScanOnThreads(folders, set, chosen, sink, summary);
  } catch (const FileFailure& failure) {
    summary.failure = failure;
  }
  return summary;
}

}  // namespace szotar
