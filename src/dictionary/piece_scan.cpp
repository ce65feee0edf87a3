#include "dictionary/piece_scan.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "files/file_error.h"
#include "files/text_file.h"

namespace szotar {

using textbyte::kCr;
using textbyte::kCtrlZ;
using textbyte::kLf;

std::int64_t CountLineEnds(const char* from, const char* to) { return std::count(from, to, kCr); }

int DefaultScanThreads() {
  cpu_set_t set;
  int cpus = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, 12);
}

namespace {

// One plain file open for the pieces read from it.
struct OpenFile {
  int fd = -1;
  std::filesystem::path path;
  std::int64_t size = 0;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int Close() {
    const int was = fd;
    fd = -1;
    return ::close(was) != 0 && errno != EINTR ? errno : 0;
  }
};

// The lines of a run, as the reader counts them: each line end, and a last
// line without one.
std::int64_t LinesIn(std::string_view run) {
  if (run.empty()) return 0;
  return CountLineEnds(run.data(), run.data() + run.size()) + (run.back() == kCr ? 0 : 1);
}

// The bytes a piece needs: the two before it (does a line start at its
// first byte, after a carriage return and line feed?) and, past its end, the first 255 characters
// of its last line with the line end.
constexpr std::int64_t kPieceTail = kMaxLineLength + 1;

// Reads the piece [begin, end) of a plain file into `buffer` and returns the
// lines that start in it: from its first line start to the end of the line
// open at its end. A Ctrl-Z ends the file: it sets *ends_file and cuts the
// run there. *error gets the host's errno of a failed read.
std::string_view ReadPiece(const OpenFile& file, std::int64_t begin, std::int64_t end, char* buffer,
                           bool* ends_file, int* error) {
  const std::int64_t from = begin > 1 ? begin - 2 : 0;
  const auto want = static_cast<std::size_t>(std::min(file.size, end + kPieceTail) - from);
  std::size_t n = 0;
  while (n < want) {
    const ssize_t got = ::pread(file.fd, buffer + n, want - n, from + static_cast<off_t>(n));
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return {};
    }
    if (got == 0) break;  // the file has shrunk since it was opened
    n += static_cast<std::size_t>(got);
  }
  const char* const b = buffer;
  const auto own_begin = static_cast<std::size_t>(begin - from);
  const auto own_end = std::min(static_cast<std::size_t>(end - from), n);
  if (own_end <= own_begin) return {};

  // The first line start: the file's start, or after a carriage return (and
  // one line feed right after it).
  std::size_t start = own_end;
  if (begin == 0) start = 0;
  for (std::size_t at = 0; begin > 0 && at < own_end;) {
    const void* found = std::memchr(b + at, kCr, own_end - at);
    if (found == nullptr) break;
    const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - b);
    std::size_t next = cr + 1;
    if (next < n && b[next] == kLf) ++next;
    if (next >= own_begin) {
      start = next;
      break;
    }
    at = cr + 1;  // a line start before the piece
  }
  const bool has_lines = start < own_end;

  // The end of the last line that starts in the piece.
  std::size_t run_end = own_end;
  if (has_lines) {
    bool ends_inside = false;  // the last line starting here ends before the piece's end
    if (const void* found = memrchr(b + start, kCr, own_end - start)) {
      const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - b);
      std::size_t next = cr + 1;
      if (next < n && b[next] == kLf) ++next;
      if (next >= own_end) {
        run_end = cr + 1;
        ends_inside = true;
      }
    }
    if (!ends_inside) {
      const void* cr = own_end < n ? std::memchr(b + own_end, kCr, n - own_end) : nullptr;
      run_end = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - b) + 1 : n;
    }
  }
  const std::size_t looked_at = std::max(own_end, run_end);
  if (const void* z = std::memchr(b + own_begin, kCtrlZ, looked_at - own_begin)) {
    *ends_file = true;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(z) - b);
    if (!has_lines || at <= start) return {};
    run_end = std::min(run_end, at);
  }
  if (!has_lines) return {};
  return {b + start, run_end - start};
}

struct Slot {
  enum class State { kFree, kQueued, kTaken, kDone } state = State::kFree;
  int file = 0;
  std::int64_t begin = 0, end = 0;  // the bytes whose lines the piece owns
  bool last_of_file = false;
  bool in_turn = false;  // not a plain file: read in its turn by the calling thread
  bool ends_file = false;
  std::optional<FileFailure> failure;
  OpenFile* open_file = nullptr;
  std::filesystem::path path;  // of an in-turn file
  std::uint64_t sequence = 0;
  PieceOutput out;
};

class PieceScanner {
 public:
  PieceScanner(const std::filesystem::path& dir, const PieceScanSettings& settings,
               const PieceWork& work)
      : dir_(dir),
        settings_(settings),
        work_(work),
        slots_(settings.pieces_in_flight != 0
                   ? std::max<std::size_t>(settings.pieces_in_flight, 2)
                   : static_cast<std::size_t>(4 * std::max(settings.threads, 1) + 2)),
        window_(settings.output_budget != 0 ? std::min(slots_.size(), kFewestInFlight)
                                            : slots_.size()) {
    // With workers, the calling thread only opens files and hands outputs
    // over, so that the workers never wait for it.
    if (settings.threads > 1) {
      for (int i = 0; i < settings.threads; ++i) {
        pthread_t worker;
        if (pthread_create(&worker, nullptr, &PieceScanner::StartWorker, this) != 0) break;
        workers_.push_back(worker);
      }
    }
  }
  ~PieceScanner() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_ready_.notify_all();
    for (const pthread_t worker : workers_) pthread_join(worker, nullptr);
  }

  void Run();

 private:
  Slot& SlotOf(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }
  bool Takeable(const Slot& slot) const {
    return slot.state == Slot::State::kQueued && !slot.in_turn;
  }
  // Under the lock: the next piece a thread may read, or null.
  Slot* Take() {
    while (next_take_ < next_dispatch_ && !Takeable(SlotOf(next_take_))) ++next_take_;
    if (next_take_ == next_dispatch_) return nullptr;
    Slot& slot = SlotOf(next_take_++);
    slot.state = Slot::State::kTaken;
    return &slot;
  }
  struct Reader {
    std::unique_ptr<char[]> buffer;
    std::string scratch;
  };
  void ReadAndProcess(Slot& slot, Reader& reader) const;
  void WorkerLoop();
  static void* StartWorker(void* scanner) {
    static_cast<PieceScanner*>(scanner)->WorkerLoop();
    return nullptr;
  }
  void Dispatch();
  bool Deliver(Slot& slot);
  bool ReadInTurn(Slot& slot);
  void Recycle(PieceOutput& out);
  std::unique_ptr<char[]> NewBuffer() const {
    return std::make_unique_for_overwrite<char[]>(settings_.piece_size + kPieceTail + 2 +
                                                  kReadSlack);
  }

  const std::filesystem::path dir_;
  const PieceScanSettings settings_;
  const PieceWork& work_;
  std::vector<Slot> slots_;
  // The pieces that may be in flight (at most all the slots), and the
  // outputs handed over, kept for the next pieces so that only as many
  // buffers exist as pieces go ahead.
  std::size_t window_;
  std::size_t largest_output_ = 0;
  std::vector<PieceOutput> spare_outputs_;
  // POSIX threads rather than std::thread, whose start is a virtual call
  // (see files_ below). Fewer workers when the system has no more to give.
  std::vector<pthread_t> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_, piece_done_;
  bool stop_ = false;
  bool main_waiting_ = false;
  std::atomic<std::uint64_t> pieces_done_{0};
  int idle_workers_ = 0;
  std::uint64_t next_dispatch_ = 0, next_take_ = 0, next_deliver_ = 0;

  // The calling thread's own.
  int next_file_ = 0;
  // Each file's descriptor, open from its first piece's dispatch to its last
  // piece's hand-over. (No shared pointers and no virtual calls here: the
  // sanitizers' check of those needs a free file handle.)
  std::array<OpenFile, kDictionaryFiles> files_;
  OpenFile* current_ = nullptr;  // the plain file being cut into pieces
  std::int64_t current_offset_ = 0;
  bool dispatch_done_ = false;
  bool waiting_for_in_turn_ = false;  // an in-turn file is dispatched and not yet read
  std::int64_t lines_before_ = 0;     // in the file being handed over
  int file_ended_ = -1;               // the last file a Ctrl-Z ended
};

void PieceScanner::ReadAndProcess(Slot& slot, Reader& reader) const {
  if (!reader.buffer) reader.buffer = NewBuffer();
  int error = 0;
  const std::string_view run = ReadPiece(*slot.open_file, slot.begin, slot.end, reader.buffer.get(),
                                         &slot.ends_file, &error);
  if (error != 0) {
    slot.failure = MakeFailure(error, where::kDictionaryRead, slot.open_file->path);
    return;
  }
  slot.out.Clear();
  slot.out.file = slot.file;
  work_.process(Piece{slot.file, run}, slot.out, reader.scratch);
  if (settings_.count_lines) slot.out.lines = LinesIn(run);
}

void PieceScanner::WorkerLoop() {
  Reader reader;
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    ++idle_workers_;
    work_ready_.wait(lock, [&] { return stop_ || (slot = Take()) != nullptr; });
    --idle_workers_;
    if (stop_) return;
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
  slot.in_turn = slot.last_of_file = slot.ends_file = false;
  slot.open_file = nullptr;
  Slot::State state = Slot::State::kQueued;
  if (!current_) {
    const int file = next_file_++;
    slot.file = file;
    const std::filesystem::path path = dir_ / DictionaryFileName(file);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      slot.in_turn = slot.last_of_file = true;
      slot.path = path;
      waiting_for_in_turn_ = true;
    } else {
      OpenFile* const open_file = &files_[static_cast<std::size_t>(file)];
      open_file->path = path;
      open_file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (open_file->fd < 0 || ::fstat(open_file->fd, &info) != 0) {
        slot.failure = MakeFailure(errno, where::kDictionaryOpen, path);
        dispatch_done_ = true;
        state = Slot::State::kDone;
      } else {
        open_file->size = info.st_size;
        current_ = open_file;
        current_offset_ = 0;
      }
    }
  }
  if (current_) {
    slot.file = next_file_ - 1;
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
  if (!current_ && next_file_ == kDictionaryFiles) dispatch_done_ = true;
  slot.sequence = next_dispatch_;
  std::lock_guard lock(mutex_);
  slot.state = state;
  ++next_dispatch_;
  if (idle_workers_ > 0) work_ready_.notify_one();
}

// Hands over a piece read by a thread; true when the scan ends.
bool PieceScanner::Deliver(Slot& slot) {
  if (slot.file != file_ended_) {  // what follows a Ctrl-Z is never read
    if (slot.failure) throw *slot.failure;
    PieceOutput& out = slot.out;
    out.first_line = lines_before_ + 1;
    lines_before_ += out.lines;
    if (work_.deliver(out)) return true;
    if (slot.ends_file) file_ended_ = slot.file;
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

// Sizes the window by the largest output so far and keeps the output's
// buffers for a piece to come.
void PieceScanner::Recycle(PieceOutput& out) {
  if (settings_.output_budget == 0) return;
  // The bytes written, as those are the pages in use (the rest of a large
  // buffer is never touched).
  const std::size_t held = out.bytes.size() + out.marks.size() * sizeof(HitMark);
  largest_output_ = std::max(largest_output_, held);
  window_ = std::clamp(settings_.output_budget / std::max<std::size_t>(largest_output_, 1),
                       std::min(slots_.size(), kFewestInFlight), slots_.size());
  spare_outputs_.push_back(std::move(out));
  out = PieceOutput{};
  if (spare_outputs_.size() > window_) spare_outputs_.pop_back();
}

// Reads a file that is not a plain file with the program's reader, handing
// over each run as it comes; true when the scan ends.
bool PieceScanner::ReadInTurn(Slot& slot) {
  TextFile file(settings_.piece_size);
  if (const int error = file.Open(slot.path))
    throw MakeFailure(error, where::kDictionaryOpen, slot.path);
  std::string scratch;
  PieceOutput& out = slot.out;
  std::int64_t lines_before = 0;
  try {
    for (std::string_view run = file.NextLines(); !run.empty(); run = file.NextLines()) {
      out.Clear();
      out.file = slot.file;
      work_.process(Piece{slot.file, run}, out, scratch);
      if (settings_.count_lines) out.lines = LinesIn(run);
      out.first_line = lines_before + 1;
      lines_before += out.lines;
      if (work_.deliver(out)) return true;
    }
  } catch (const TextFileReadError& error) {
    throw MakeFailure(error.host_errno, where::kDictionaryRead, slot.path);
  }
  if (const int error = file.Close()) throw MakeFailure(error, where::kDictionaryClose, slot.path);
  return false;
}

void PieceScanner::Run() {
  Reader reader;
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot& head = SlotOf(next_deliver_);
    if (next_deliver_ < next_dispatch_ && (head.in_turn || head.state == Slot::State::kDone)) {
      lock.unlock();
      const bool ended = head.in_turn ? ReadInTurn(head) : Deliver(head);
      if (ended) return;
      if (head.in_turn) waiting_for_in_turn_ = false;
      lock.lock();
      head.state = Slot::State::kFree;
      head.in_turn = false;
      ++next_deliver_;
      continue;
    }
    if (!dispatch_done_ && !waiting_for_in_turn_ && next_dispatch_ - next_deliver_ < window_) {
      lock.unlock();
      Dispatch();
      lock.lock();
      continue;
    }
    if (Slot* slot = workers_.empty() ? Take() : nullptr) {  // one thread: it reads too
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

void ScanInPieces(const std::filesystem::path& dir, const PieceScanSettings& settings,
                  const PieceWork& work) {
  PieceScanner scanner(dir, settings, work);
  scanner.Run();
}

}  // namespace szotar
