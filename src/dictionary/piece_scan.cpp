// The search on several threads: the files are cut into pieces of whole
// lines, workers read and search the pieces and the sink builds their
// output there, and the calling thread hands the results over in file
// order, so that what comes out is the same as from one thread. Memory
// stays bounded: a few pieces are in flight at a time.
#include "dictionary/piece_scan.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "dictionary/dictionary.h"
#include "files/text_file.h"

namespace szotar::search_detail {

namespace {

// One file open for the pieces read from it.
struct OpenFile {
  int fd = -1;
  std::filesystem::path path;
  std::int64_t size = 0;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int Close() {
    const int was = fd;
    fd = -1;
    // Linux closes the descriptor even when close reports EINTR.
    return ::close(was) != 0 && errno != EINTR ? errno : 0;
  }
};

struct Slot {
  enum class State { kFree, kQueued, kTaken, kDone } state = State::kFree;
  int folder = 0, file = 0;
  std::int64_t begin = 0, end = 0;  // the bytes whose lines the piece owns
  bool last_of_file = false;
  bool ends_file = false;
  PieceFacts facts;
  std::optional<FileFailure> failure;
  OpenFile* open_file = nullptr;
  std::uint64_t sequence = 0;
  PieceResult out;
};

class PieceScanner {
 public:
  PieceScanner(const Folders& folders, const PatternSet& patterns, const SearchSettings& settings,
               SearchSink& sink, ScanSummary& summary)
      : folders_(folders),
        patterns_(patterns),
        settings_(settings),
        sink_(sink),
        summary_(summary),
        slots_(settings.pieces_in_flight != 0
                   ? std::max<std::size_t>(settings.pieces_in_flight, 2)
                   : static_cast<std::size_t>(4 * std::max(settings.threads, 1) + 2)),
        window_(settings.output_budget != 0 ? std::min(slots_.size(), kFewestInFlight)
                                            : slots_.size()),
        files_(static_cast<std::size_t>(folders.size() * kDictionaryFiles)) {
    // The calling thread only opens files and hands results over, so that
    // the workers never wait for it. Fewer workers when the system has no
    // more to give.
    for (int i = 0; i < settings.threads; ++i) {
      try {
        workers_.emplace_back([this](std::stop_token stop) { WorkerLoop(stop); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~PieceScanner() {
    for (auto& worker : workers_) worker.request_stop();
    {
      std::lock_guard lock(mutex_);  // no worker between its test and its wait
    }
    work_ready_.notify_all();
    workers_.clear();  // joins them
  }

  void Run();

 private:
  Slot& SlotOf(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }
  // Under the lock: the next piece a thread may read, or null.
  Slot* Take() {
    while (next_take_ < next_dispatch_ && SlotOf(next_take_).state != Slot::State::kQueued)
      ++next_take_;
    if (next_take_ == next_dispatch_) return nullptr;
    Slot& slot = SlotOf(next_take_++);
    slot.state = Slot::State::kTaken;
    return &slot;
  }
  struct Reader {
    std::unique_ptr<char[], void (*)(char*)> buffer{nullptr, [](char*) {}};
    PatternSet::Scratch scratch;
  };
  void ReadAndProcess(Slot& slot, Reader& reader) const;
  void WorkerLoop(const std::stop_token& stop);
  void Dispatch();
  bool Deliver(Slot& slot);
  void Recycle(PieceResult& out);

  const Folders& folders_;
  const PatternSet& patterns_;
  const SearchSettings& settings_;
  SearchSink& sink_;
  ScanSummary& summary_;
  std::vector<Slot> slots_;
  // The pieces that may be in flight (at most all the slots), and the
  // results handed over, kept for the next pieces so that only as many
  // buffers exist as pieces go ahead.
  std::size_t window_;
  std::size_t largest_output_ = 0;
  std::vector<PieceResult> spare_outputs_;
  std::mutex mutex_;
  std::condition_variable_any work_ready_;
  std::condition_variable piece_done_;
  bool main_waiting_ = false;
  std::atomic<std::uint64_t> pieces_done_{0};
  int idle_workers_ = 0;
  std::uint64_t next_dispatch_ = 0, next_take_ = 0, next_deliver_ = 0;

  // The calling thread's own.
  int next_file_ = 0;  // over all folders: folder * 52 + file
  // Each file's descriptor, open from its first piece's dispatch to its last
  // piece's hand-over.
  std::vector<OpenFile> files_;
  OpenFile* current_ = nullptr;  // the file being cut into pieces
  std::int64_t current_offset_ = 0;
  bool dispatch_done_ = false;
  std::int64_t lines_before_ = 0;  // in the file being handed over
  int file_ended_ = -1;            // the last file a Ctrl-Z ended
  // Declared last: the workers go first, while what they use is still there.
  std::vector<std::jthread> workers_;
};

void PieceScanner::ReadAndProcess(Slot& slot, Reader& reader) const {
  if (!reader.buffer) reader.buffer = PieceBuffer(settings_.piece_size);
  int error = 0;
  const LineRanges ranges(slot.open_file->fd, slot.open_file->size);
  const std::string_view run =
      ranges.ReadLines(slot.begin, slot.end, reader.buffer.get(), &slot.ends_file, &error);
  if (error != 0) {
    slot.failure = MakeFailure(error, where::kDictionaryRead, slot.open_file->path);
    return;
  }
  slot.facts = ProcessRun(run, slot.folder, slot.file, patterns_, settings_, sink_, reader.scratch,
                          slot.out);
}

void PieceScanner::WorkerLoop(const std::stop_token& stop) {
  Reader reader;
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    ++idle_workers_;
    const bool got = work_ready_.wait(lock, stop, [&] { return (slot = Take()) != nullptr; });
    --idle_workers_;
    if (!got) return;
    lock.unlock();
    ReadAndProcess(*slot, reader);
    lock.lock();
    slot->state = Slot::State::kDone;
    pieces_done_.fetch_add(1, std::memory_order_release);
    // Wake-ups cost more than a piece's search: only for the one awaited.
    if (main_waiting_ && slot->sequence == next_deliver_) piece_done_.notify_one();
  }
}

// Prepares the next piece in the free slot after the last one dispatched.
void PieceScanner::Dispatch() {
  Slot& slot = SlotOf(next_dispatch_);
  if (!spare_outputs_.empty()) {
    slot.out = std::move(spare_outputs_.back());
    spare_outputs_.pop_back();
  }
  slot.failure.reset();
  slot.facts = {};
  slot.last_of_file = slot.ends_file = false;
  slot.open_file = nullptr;
  Slot::State state = Slot::State::kQueued;
  const int total = folders_.size() * kDictionaryFiles;
  if (!current_) {
    const int index = next_file_++;
    slot.folder = index / kDictionaryFiles;
    slot.file = index % kDictionaryFiles;
    OpenFile* const open_file = &files_[static_cast<std::size_t>(index)];
    open_file->path = folders_.path(slot.folder) / DictionaryFileName(slot.file);
    if (const int error = folders_.Open(slot.folder, slot.file, &open_file->fd, &open_file->size)) {
      slot.failure = MakeFailure(error, where::kDictionaryOpen, open_file->path);
      slot.last_of_file = true;
      dispatch_done_ = true;
      state = Slot::State::kDone;
    } else {
      current_ = open_file;
      current_offset_ = 0;
      if (open_file->size == 0) {  // nothing to read: handed over as it is
        slot.open_file = open_file;
        slot.last_of_file = true;
        slot.out.Clear();
        current_ = nullptr;
        state = Slot::State::kDone;
      }
    }
  }
  if (current_) {
    const int index = next_file_ - 1;
    slot.folder = index / kDictionaryFiles;
    slot.file = index % kDictionaryFiles;
    slot.open_file = current_;
    slot.begin = current_offset_;
    slot.end =
        std::min(current_->size, current_offset_ + static_cast<std::int64_t>(settings_.piece_size));
    current_offset_ = slot.end;
    if (slot.end == current_->size) {
      slot.last_of_file = true;
      current_ = nullptr;
    }
  }
  if (!current_ && next_file_ == total) dispatch_done_ = true;
  slot.sequence = next_dispatch_;
  std::lock_guard lock(mutex_);
  slot.state = state;
  ++next_dispatch_;
  if (idle_workers_ > 0 && state == Slot::State::kQueued) work_ready_.notify_one();
}

// Hands over a piece read by a thread; true when the search ends.
bool PieceScanner::Deliver(Slot& slot) {
  const int index = slot.folder * kDictionaryFiles + slot.file;
  if (index != file_ended_) {  // what follows a Ctrl-Z is never read
    if (slot.failure) throw *slot.failure;
    PieceResult& out = slot.out;
    out.first_line = lines_before_ + 1;
    lines_before_ += out.lines;
    Note(summary_, out, slot.facts);
    if (slot.facts.any_line && (sink_.OnPiece(out) || slot.facts.stopped)) {
      summary_.stopped = true;
      return true;
    }
    if (slot.ends_file) file_ended_ = index;
    Recycle(out);
  }
  if (slot.last_of_file) {
    lines_before_ = 0;
    if (const int error = slot.open_file->Close())
      throw MakeFailure(error, where::kDictionaryClose, slot.open_file->path);
  }
  slot.open_file = nullptr;
  return false;
}

// Sizes the window by the largest output so far and keeps the result's
// buffers for a piece to come.
void PieceScanner::Recycle(PieceResult& out) {
  if (settings_.output_budget == 0) return;
  // The bytes written, as those are the pages in use (the rest of a large
  // buffer is never touched).
  const std::size_t held = out.bytes.size() + out.marks.size() * sizeof(HitMark);
  largest_output_ = std::max(largest_output_, held);
  window_ = std::clamp(settings_.output_budget / std::max<std::size_t>(largest_output_, 1),
                       std::min(slots_.size(), kFewestInFlight), slots_.size());
  spare_outputs_.push_back(std::move(out));
  out = PieceResult{};
  if (spare_outputs_.size() > window_) spare_outputs_.pop_back();
}

void PieceScanner::Run() {
  Reader reader;
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot& head = SlotOf(next_deliver_);
    if (next_deliver_ < next_dispatch_ && head.state == Slot::State::kDone) {
      lock.unlock();
      if (Deliver(head)) return;
      lock.lock();
      head.state = Slot::State::kFree;
      ++next_deliver_;
      continue;
    }
    if (!dispatch_done_ && next_dispatch_ - next_deliver_ < window_) {
      lock.unlock();
      Dispatch();
      lock.lock();
      continue;
    }
    if (Slot* slot = workers_.empty() ? Take() : nullptr) {  // no worker: it reads too
      lock.unlock();
      ReadAndProcess(*slot, reader);
      lock.lock();
      slot->state = Slot::State::kDone;
      continue;
    }
    if (dispatch_done_ && next_deliver_ == next_dispatch_) return;
    // A piece is done every few microseconds: waiting for it briefly costs
    // less than being woken, which would come for every piece.
    const std::uint64_t done_before = pieces_done_.load(std::memory_order_relaxed);
    lock.unlock();
    const auto spin_until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (pieces_done_.load(std::memory_order_acquire) == done_before &&
           std::chrono::steady_clock::now() < spin_until) {
    }
    lock.lock();
    if (pieces_done_.load(std::memory_order_relaxed) != done_before) continue;
    main_waiting_ = true;
    piece_done_.wait(lock);
    main_waiting_ = false;
  }
}

}  // namespace

void ScanOnThreads(const Folders& folders, const PatternSet& patterns,
                   const SearchSettings& settings, SearchSink& sink, ScanSummary& summary) {
  PieceScanner scanner(folders, patterns, settings, sink, summary);
  scanner.Run();
}

}  // namespace szotar::search_detail
