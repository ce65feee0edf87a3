#include "files/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "files/file_error.h"

namespace szotar {

using textbyte::kCr;
using textbyte::kCtrlZ;
using textbyte::kLf;

// Room for a carried partial line (shorter than 255) plus one whole block.
TextFile::TextFile(std::size_t block_size)
    : capacity_((block_size == 0 ? 1 : block_size) + kMaxLineLength),
      buffer_(std::make_unique<char[]>(capacity_)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenTextFile(int dir_fd, const char* name, int* fd_out, std::int64_t* size) {
  // Without O_NONBLOCK a FIFO would block here until a writer comes.
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (!S_ISREG(info.st_mode))
    error = kNotRegularFile;  // a FIFO never ends, /dev/zero neither
  else if (const int flags = ::fcntl(fd, F_GETFL);
           flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  *fd_out = fd;
  *size = info.st_size;
  return 0;
}

int TextFile::Open(const std::filesystem::path& path) {
  if (fd_ >= 0) Close();
  std::int64_t size = 0;
  if (const int error = OpenTextFile(AT_FDCWD, path.c_str(), &fd_, &size)) return error;
  begin_ = end_ = 0;
  at_eof_ = false;
  return 0;
}

int TextFile::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  // Linux closes the descriptor even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

void TextFile::Refill() {
  if (at_eof_ || fd_ < 0) {
    at_eof_ = true;
    return;
  }
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw TextFileReadError{errno};
  if (n == 0) {
    at_eof_ = true;
    return;
  }
  // A Ctrl-Z ends the file: the data stop there and nothing more is read.
  char* fresh = buffer_.get() + end_;
  if (const void* stop = std::memchr(fresh, kCtrlZ, static_cast<std::size_t>(n))) {
    n = static_cast<const char*>(stop) - fresh;
    at_eof_ = true;
  }
  end_ += static_cast<std::size_t>(n);
}

int TextFile::Peek() {
  while (begin_ == end_) {
    if (at_eof_) return kEnd;
    Refill();
  }
  return static_cast<unsigned char>(buffer_[begin_]);
}

std::string TextFile::ReadLine() {
  std::string line;
  for (int c = Peek(); c != kEnd && c != kCr && line.size() < kMaxLineLength; c = Peek()) {
    line += static_cast<char>(c);
    Skip();
  }
  SkipLineEnd();
  return line;
}

void TextFile::SkipLineEnd() {
  for (int c = Peek(); c != kEnd; c = Peek()) {
    Skip();
    if (c == kCr) {
      if (Peek() == kLf) Skip();
      return;
    }
  }
}

namespace {

// The bytes a piece needs beyond its own: the two before it (does a line
// start at its first byte, after a carriage return and line feed?) and,
// past its end, the first 255 characters of its last line with the line end.
constexpr std::int64_t kBefore = 2;
constexpr std::int64_t kTail = kMaxLineLength + 1;

}  // namespace

namespace {

// Where the lines of the piece [begin, end) lie in b[0, n), the file's bytes
// from offset `from`: the run [start, run_end), and how far the search for
// its ends looked.
struct LocatedRun {
  std::size_t own_begin = 0, start = 0, run_end = 0, looked_at = 0;
  bool has_lines = false;
};

LocatedRun LocateRun(const char* b, std::size_t n, std::int64_t from, std::int64_t begin,
                     std::int64_t end) {
  LocatedRun located;
  const auto own_begin = static_cast<std::size_t>(begin - from);
  const auto own_end = std::min(static_cast<std::size_t>(end - from), n);
  located.own_begin = own_begin;
  if (own_end <= own_begin) return located;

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
  located.start = start;
  located.run_end = run_end;
  located.looked_at = std::max(own_end, run_end);
  located.has_lines = has_lines;
  return located;
}

// Where the bytes of a piece that its run leaves out end: those of a line
// begun before it (all of them when no line starts in it). A Ctrl-Z there
// ends the file before the run, which a search of the run cannot see.
std::size_t BeforeRun(const LocatedRun& located) {
  return located.has_lines ? located.start : located.looked_at;
}

// The bytes of a piece and of what decides where its lines start and end.
std::int64_t WindowStart(std::int64_t begin) { return begin > 1 ? begin - kBefore : 0; }
std::int64_t WindowEnd(std::int64_t size, std::int64_t end) { return std::min(size, end + kTail); }

}  // namespace

std::string_view LineRanges::ReadLines(std::int64_t begin, std::int64_t end, char* buffer,
                                       bool* ends_file, int* error, bool find_ctrl_z) const {
  const std::int64_t from = WindowStart(begin);
  const auto want = static_cast<std::size_t>(WindowEnd(size_, end) - from);
  // The copy from the page cache is fastest when source and destination
  // share their alignment: the bytes go where the file offset's remainder
  // puts them.
  char* const b = buffer + static_cast<std::size_t>(from) % kAlignment;
  std::size_t n = 0;
  while (n < want) {
    const ssize_t got = ::pread(fd_, b + n, want - n, from + static_cast<off_t>(n));
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return {};
    }
    if (got == 0) break;  // the file has shrunk since it was opened
    n += static_cast<std::size_t>(got);
  }
  const LocatedRun located = LocateRun(b, n, from, begin, end);
  std::size_t run_end = located.run_end;
  if (const std::size_t look_to = find_ctrl_z ? located.looked_at : BeforeRun(located);
      look_to > located.own_begin) {
    if (const void* z = std::memchr(b + located.own_begin, kCtrlZ, look_to - located.own_begin)) {
      *ends_file = true;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(z) - b);
      if (!located.has_lines || at <= located.start) return {};
      run_end = std::min(run_end, at);
    }
  }
  if (!located.has_lines) return {};
  return {b + located.start, run_end - located.start};
}

std::optional<std::string_view> LineRanges::MappedLines(std::int64_t begin, std::int64_t end,
                                                        const MappedFile& file,
                                                        std::size_t slack) const {
  if (file.data() == nullptr) return std::nullopt;
  const std::int64_t from = WindowStart(begin);
  const std::int64_t to = WindowEnd(size_, end);
  // The run's last line may end at the window's end.
  if (to + static_cast<std::int64_t>(slack) > static_cast<std::int64_t>(file.readable()))
    return std::nullopt;
  const char* const b = file.data() + from;
  const LocatedRun located = LocateRun(b, static_cast<std::size_t>(to - from), from, begin, end);
  const std::size_t before_run = BeforeRun(located);
  if (before_run > located.own_begin &&
      std::memchr(b + located.own_begin, kCtrlZ, before_run - located.own_begin) != nullptr)
    return std::nullopt;  // ReadLines says where the file ends
  if (!located.has_lines) return std::string_view{};
  return std::string_view{b + located.start, located.run_end - located.start};
}

// A file mapped for reading, and the SIGBUS that reading past the end of a
// file that shrank since gives.

namespace {

// The mapping a thread reads in a MappedRead, if any. Plain data, so that
// the signal handler may read it.
struct ActiveRead {
  const char* begin;
  const char* end;
  std::atomic<bool>* faulted;
};
thread_local ActiveRead t_active_read{nullptr, nullptr, nullptr};

struct sigaction g_previous_bus_action {};
long g_page_size = 4096;

void OnBusError(int, siginfo_t* info, void*) {
  const ActiveRead active = t_active_read;
  const auto* at = static_cast<const char*>(info->si_addr);
  if (active.faulted != nullptr && at >= active.begin && at < active.end) {
    // Marked before the page changes, so that whoever reads the zeros sees
    // the mark once done.
    active.faulted->store(true, std::memory_order_seq_cst);
    const auto page =
        reinterpret_cast<std::uintptr_t>(at) & ~static_cast<std::uintptr_t>(g_page_size - 1);
    if (::mmap(reinterpret_cast<void*>(page), static_cast<std::size_t>(g_page_size), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
      return;  // the read is made again, and gives zeros
  }
  // Not a read of a mapped file: the fault goes where it went before.
  ::sigaction(SIGBUS, &g_previous_bus_action, nullptr);
}

void InstallBusHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    if (const long size = ::sysconf(_SC_PAGESIZE); size > 0) g_page_size = size;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous_bus_action);
  });
}

}  // namespace

MappedFile::MappedFile(int fd, std::int64_t size) {
  if (size <= 0) return;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return;  // the caller reads with pread
  InstallBusHandler();
  data_ = static_cast<char*>(data);
  length_ = static_cast<std::size_t>(size);
  faulted_ = std::make_unique<std::atomic<bool>>(false);
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(data_, length_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      faulted_(std::move(other.faulted_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, length_);
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    faulted_ = std::move(other.faulted_);
  }
  return *this;
}

std::size_t MappedFile::readable() const {
  const auto page = static_cast<std::size_t>(g_page_size);
  return (length_ + page - 1) / page * page;
}

bool MappedFile::Intact(int fd) const {
  if (faulted_ == nullptr || faulted_->load(std::memory_order_seq_cst)) return false;
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(length_);
}

MappedRead::MappedRead(const MappedFile& file) {
  t_active_read = {file.data_, file.data_ + file.readable(), file.faulted_.get()};
}

MappedRead::~MappedRead() { t_active_read = {nullptr, nullptr, nullptr}; }

}  // namespace szotar
