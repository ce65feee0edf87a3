// The search on several threads: the files are opened and cut into pieces
// of whole lines at the start, workers take the pieces in order, read and
// search them and the sink builds their output there, and the calling
// thread hands the results over in file order, so that what comes out is
// the same as from one thread. Memory stays bounded: a worker takes a piece
// only while few enough are waiting to be handed over. The threads meet
// through atomic counters, and sleep only when there is nothing to do: a
// wake-up for every piece would cost more than searching it.
#include "dictionary/piece_scan.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <optional>
#include <thread>

#include "dictionary/dictionary.h"
#include "files/text_file.h"

namespace szotar::search_detail {

namespace {

// A count that threads wait on: a waiter may spin briefly before it sleeps
// on a futex, and a change wakes a sleeper only when there is one, so that
// threads that keep pace with each other make no system call.
class WaitableCount {
 public:
  std::uint32_t Load() const { return value_.load(std::memory_order_acquire); }
  // Sets the count and wakes one sleeper, or all.
  void Store(std::uint32_t value, bool wake_all = false) {
    value_.store(value, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0)
      ::syscall(SYS_futex, Address(), FUTEX_WAKE_PRIVATE, wake_all ? INT_MAX : 1, nullptr, nullptr,
                0);
  }
  // Returns once the count is no longer `seen`, or when woken.
  void WaitWhile(std::uint32_t seen, int spins) {
    for (int spin = 0; spin < spins; ++spin) {
      if (value_.load(std::memory_order_acquire) != seen) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    if (value_.load(std::memory_order_seq_cst) == seen)
      ::syscall(SYS_futex, Address(), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }

 private:
  std::uint32_t* Address() { return reinterpret_cast<std::uint32_t*>(&value_); }

  std::atomic<std::uint32_t> value_{0};
  std::atomic<std::uint32_t> sleepers_{0};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// A file of the search, opened before its pieces are read.
struct PlannedFile {
  int folder = 0, file = 0;
  int fd = -1;
  std::int64_t size = 0;
  std::filesystem::path path;
};

// The bytes whose lines a piece owns, in a file of the plan.
struct PlannedPiece {
  std::uint32_t file;  // in the plan
  bool last_of_file;
  std::int64_t begin, end;
};

struct Slot {
  // The number of the piece it holds, plus one, once that piece is done.
  WaitableCount done;
  PieceFacts facts;
  bool ends_file = false;
  int read_error = 0;
  PieceResult out;
};

class PieceScanner {
 public:
  PieceScanner(const Folders& folders, const PatternSet& patterns, const SearchSettings& settings,
               SearchSink& sink, ScanSummary& summary)
      : patterns_(patterns),
        settings_(settings),
        sink_(sink),
        summary_(summary),
        threads_(static_cast<std::size_t>(std::max(settings.threads, 1))),
        // Room for every thread's batches several times over, so that a
        // thread waits only for a piece that takes long.
        most_window_(settings.pieces_in_flight != 0
                         ? std::max<std::size_t>(settings.pieces_in_flight, 2)
                         : 4 * threads_ * kMostInABatch),
        slots_(most_window_ + threads_ * kMostInABatch),
        window_(settings.output_budget != 0 ? std::min(most_window_, kFewestInFlight)
                                            : most_window_) {
    Plan(folders);
    if (settings.count_only)
      batch_ = std::clamp<std::size_t>(pieces_.size() / (8 * threads_), 1, kMostInABatch);
  }
  ~PieceScanner() {
    Stop();
    workers_.clear();  // joins them
    for (const PlannedFile& file : files_)
      if (file.fd >= 0) ::close(file.fd);
  }

  // Throws the failure that ends the search.
  void Run();

 private:
  void Plan(const Folders& folders);
  void WorkerLoop();
  void Process(std::uint32_t number, Slot& slot, PieceBuffer& buffer,
               PatternSet::Scratch& scratch) const;
  bool Deliver(const PlannedPiece& piece, Slot& slot);
  void Recycle(PieceResult& out);
  void Stop() {
    stop_.store(true);
    delivered_.Store(kEveryPiece, true);
  }
  // The calling thread waits for a piece about as long as a rare word's
  // piece takes to search before it sleeps; a worker waits for the calling
  // thread, which is then busy with a large output, asleep at once.
  static constexpr int kDeliverySpins = 4000;

  static constexpr std::uint32_t kEveryPiece = ~std::uint32_t{0} / 2;

  const PatternSet& patterns_;
  const SearchSettings& settings_;
  SearchSink& sink_;
  ScanSummary& summary_;
  std::vector<PlannedFile> files_;
  std::vector<PlannedPiece> pieces_;
  std::optional<FileFailure> open_failure_;  // of the file after the planned ones
  // A worker takes a batch of pieces at a time, many when their outputs are
  // small (a rare word, a count): the fewer hand-overs between threads, the
  // less they wait for each other. At most this many.
  static constexpr std::size_t kMostInABatch = 64;
  const std::size_t threads_;
  const std::size_t most_window_;
  std::vector<Slot> slots_;
  // How many pieces a batch may start ahead of the pieces handed over (at
  // most most_window_): fewer when their outputs are large. A batch goes on
  // beyond it, so that the slots hold the window and a batch a thread.
  std::atomic<std::size_t> window_;
  std::atomic<std::size_t> batch_{1};
  std::size_t largest_output_ = 0;
  // The results handed over, kept for the next pieces, so that only as
  // many buffers exist as pieces go ahead.
  std::mutex spare_mutex_;
  std::vector<PieceResult> spare_outputs_;
  std::int64_t lines_before_ = 0;       // in the file being handed over
  std::atomic<std::uint32_t> next_{0};  // the next piece a worker takes
  WaitableCount delivered_;             // the pieces handed over
  std::atomic<bool> stop_{false};
  int file_ended_ = -1;  // the last file a Ctrl-Z ended
  // Declared last: the workers go first, while what they use is still there.
  std::vector<std::jthread> workers_;
};

// Opens the files in order up to the first that fails, and cuts them.
void PieceScanner::Plan(const Folders& folders) {
  const auto piece_size = static_cast<std::int64_t>(std::max<std::size_t>(settings_.piece_size, 1));
  for (int folder = 0; folder < folders.size() && !open_failure_; ++folder) {
    for (int file = 0; file < kDictionaryFiles; ++file) {
      PlannedFile planned{folder, file, -1, 0, folders.path(folder) / DictionaryFileName(file)};
      if (const int error = folders.Open(folder, file, &planned.fd, &planned.size)) {
        open_failure_ = MakeFailure(error, where::kDictionaryOpen, planned.path);
        break;
      }
      const auto index = static_cast<std::uint32_t>(files_.size());
      // An empty file has one empty piece, so that it is closed in its turn.
      std::int64_t begin = 0;
      do {
        const std::int64_t end = std::min(planned.size, begin + piece_size);
        pieces_.push_back({index, end == planned.size, begin, end});
        begin = end;
      } while (begin < planned.size);
      files_.push_back(std::move(planned));
    }
  }
}

void PieceScanner::Process(std::uint32_t number, Slot& slot, PieceBuffer& buffer,
                           PatternSet::Scratch& scratch) const {
  const PlannedPiece& piece = pieces_[number];
  const PlannedFile& file = files_[piece.file];
  slot.read_error = 0;
  // Always through pread: with many threads faulting the pages of mapped
  // files in and unmapping them, the search took longer than with the copy.
  const PieceSource source{file.folder, file.file, file.fd, file.size, nullptr};
  slot.facts = SearchPiece(source, piece.begin, piece.end, patterns_, settings_, sink_, scratch,
                           buffer.get(), slot.out, &slot.ends_file, &slot.read_error);
}

void PieceScanner::WorkerLoop() {
  PieceBuffer buffer = MakePieceBuffer(settings_.piece_size);
  PatternSet::Scratch scratch;
  while (!stop_.load(std::memory_order_relaxed)) {
    // A batch is taken once it starts within the window of the pieces handed
    // over; each hand-over wakes one waiting worker, as it lets one more in.
    const auto batch = static_cast<std::uint32_t>(batch_.load(std::memory_order_relaxed));
    std::uint32_t first = next_.load(std::memory_order_relaxed);
    for (;;) {
      if (first >= pieces_.size() || stop_.load(std::memory_order_relaxed)) return;
      const std::uint32_t delivered = delivered_.Load();
      if (first >= delivered + window_.load(std::memory_order_relaxed)) {
        delivered_.WaitWhile(delivered, 0);
        first = next_.load(std::memory_order_relaxed);
      } else if (next_.compare_exchange_weak(first, first + batch, std::memory_order_relaxed)) {
        break;
      }
    }
    const auto last =
        static_cast<std::uint32_t>(std::min<std::size_t>(first + batch, pieces_.size()));
    for (std::uint32_t number = first; number < last; ++number) {
      if (stop_.load(std::memory_order_relaxed)) return;
      Slot& slot = slots_[number % slots_.size()];
      if (settings_.output_budget != 0) {
        std::lock_guard lock(spare_mutex_);
        if (!spare_outputs_.empty()) {
          slot.out = std::move(spare_outputs_.back());
          spare_outputs_.pop_back();
        }
      }
      Process(number, slot, buffer, scratch);
      slot.done.Store(number + 1);
    }
  }
}

// Hands over a piece read by a worker; true when the search ends.
bool PieceScanner::Deliver(const PlannedPiece& piece, Slot& slot) {
  PlannedFile& file = files_[piece.file];
  if (static_cast<int>(piece.file) != file_ended_) {  // what follows a Ctrl-Z is never read
    if (slot.read_error != 0) throw MakeFailure(slot.read_error, where::kDictionaryRead, file.path);
    PieceResult& out = slot.out;
    out.first_line = lines_before_ + 1;
    lines_before_ += out.lines;
    Note(summary_, out, slot.facts);
    if (slot.facts.any_line && (sink_.OnPiece(out) || slot.facts.stopped)) {
      summary_.stopped = true;
      return true;
    }
    if (slot.ends_file) file_ended_ = static_cast<int>(piece.file);
    Recycle(out);
  }
  if (piece.last_of_file) {
    lines_before_ = 0;
    const int fd = file.fd;
    file.fd = -1;
    // Linux closes the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR)
      throw MakeFailure(errno, where::kDictionaryClose, file.path);
  }
  return false;
}

// Sizes the window by the largest output so far and keeps the result's
// buffers for a piece to come.
void PieceScanner::Recycle(PieceResult& out) {
  if (settings_.output_budget == 0) return;
  // The bytes written, as those are the pages in use (the rest of a large
  // buffer is never touched), the sink's note of the run's lines included.
  const std::size_t held =
      out.bytes.size() + out.marks.size() * sizeof(HitMark) + out.beside.size();
  largest_output_ = std::max(largest_output_, held);
  const std::size_t window =
      std::clamp(settings_.output_budget / std::max<std::size_t>(largest_output_, 1),
                 std::min(most_window_, kFewestInFlight), most_window_);
  window_.store(window, std::memory_order_relaxed);
  batch_.store(std::clamp<std::size_t>(window / (4 * threads_), 1, kMostInABatch),
               std::memory_order_relaxed);
  std::lock_guard lock(spare_mutex_);
  // As many as the threads fill at once; a rare word's window is far wider
  // than what its few outputs need.
  if (spare_outputs_.size() < std::min(window, 4 * threads_))
    spare_outputs_.push_back(std::move(out));
  out = PieceResult{};
}

void PieceScanner::Run() {
  // Fewer workers when the system has no more to give.
  for (int i = 0; i < settings_.threads; ++i) {
    try {
      workers_.emplace_back([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  PieceBuffer buffer = workers_.empty() ? MakePieceBuffer(settings_.piece_size) : PieceBuffer{};
  PatternSet::Scratch scratch;
  try {
    for (std::uint32_t number = 0; number < pieces_.size(); ++number) {
      Slot& slot = slots_[number % slots_.size()];
      if (workers_.empty()) {
        Process(number, slot, buffer, scratch);
      } else {
        for (std::uint32_t done = slot.done.Load(); done != number + 1; done = slot.done.Load())
          slot.done.WaitWhile(done, kDeliverySpins);
      }
      if (Deliver(pieces_[number], slot)) {
        Stop();
        return;
      }
      delivered_.Store(number + 1);
    }
  } catch (...) {
    Stop();
    throw;
  }
  if (open_failure_) throw *open_failure_;
}

}  // namespace

void ScanOnThreads(const Folders& folders, const PatternSet& patterns,
                   const SearchSettings& settings, SearchSink& sink, ScanSummary& summary) {
  PieceScanner scanner(folders, patterns, settings, sink, summary);
  scanner.Run();
}

}  // namespace szotar::search_detail
