#include "files/colour_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <string>

namespace szotar {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
// "65535\r65535": the longest colour pair.
constexpr std::size_t kLongestColourText = 11;

std::string RandomSuffix() {
  unsigned char bytes[kRandomLength];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Only a clash is at stake, and O_EXCL makes the caller try again.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (std::size_t i = 0; i < kRandomLength; ++i)
      bytes[i] = static_cast<unsigned char>(now.tv_nsec >> (i * 5));
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kAlphabet[byte % kAlphabet.size()];
  return suffix;
}

bool IsRandomPart(std::string_view text) {
  return text.size() == kRandomLength &&
         text.find_first_not_of(kAlphabet) == std::string_view::npos;
}

// The bytes of a colour file, or of the start of one: digits and at most one
// carriage return.
bool HoldsAtMostAColourPair(int fd, const struct stat& info) {
  if (info.st_size > static_cast<off_t>(kLongestColourText)) return false;
  char bytes[kLongestColourText + 1];
  const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
  if (n < 0 || n > static_cast<ssize_t>(kLongestColourText)) return false;
  int carriage_returns = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (bytes[i] == '\r')
      ++carriage_returns;
    else if (bytes[i] < '0' || bytes[i] > '9')
      return false;
  }
  return carriage_returns <= 1;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool IsLeftOver(int fd, const struct stat& info, pid_t writer) {
  // A writer that is still at work holds the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  const std::time_t now = std::time(nullptr);
  if (now - info.st_mtime > kStaleTemporaryAge.count()) return true;
  return ProcessIsGone(writer);
}

void RemoveIfLeftOver(int dir_fd, const char* name, pid_t writer) {
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      HoldsAtMostAColourPair(fd, info) && IsLeftOver(fd, info, writer)) {
    // The name must still be the file that was judged.
    struct stat now {};
    if (::fstatat(dir_fd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info.st_dev &&
        now.st_ino == info.st_ino)
      ::unlinkat(dir_fd, name, 0);
  }
  ::close(fd);
}

}  // namespace

constexpr std::string_view kTemporaryStem = ".szotar.";

int CreateColourTemporary(const std::filesystem::path& dir, mode_t mode,
                          std::filesystem::path& path) {
  const std::string prefix = std::string(kTemporaryStem) + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = dir / (prefix + RandomSuffix());
    // O_EXCL never follows a link: a name that exists, link or not, fails.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // At most a start-up's look at it holds the lock, and only for a moment.
    ::flock(fd, LOCK_EX);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

bool IsColourTemporaryName(std::string_view name, std::optional<pid_t>* pid) {
  if (!name.starts_with(kTemporaryStem)) return false;
  name.remove_prefix(kTemporaryStem.size());
  const auto dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 10 || !IsRandomPart(name.substr(dot + 1)))
    return false;
  long long value = 0;
  for (const char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value <= 0 || value > INT_MAX) return false;
  if (pid) *pid = static_cast<pid_t>(value);
  return true;
}

void RemoveStaleColourTemporaries(const std::filesystem::path& dir) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  const int dir_fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    std::optional<pid_t> writer;
    if (IsColourTemporaryName(entry->d_name, &writer))
      RemoveIfLeftOver(dir_fd, entry->d_name, *writer);
  }
  ::closedir(listing);
}

}  // namespace szotar
