#include "files/dictionary_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace szotar {
namespace fs = std::filesystem;

fs::path ResolvedDictionaryDirectory(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(dir, ec))) return dir;
  const fs::path resolved = fs::weakly_canonical(dir, ec);
  return ec ? dir : resolved;
}

fs::path DictionaryLockPath(const fs::path& dir) {
  fs::path lock = ResolvedDictionaryDirectory(dir);
  if (!lock.has_filename()) lock = lock.parent_path();
  lock += ".lock";
  return lock;
}

std::optional<DictionaryLock> DictionaryLock::Open(const fs::path& dir, bool create) {
  const int flags =
      (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(DictionaryLockPath(dir).c_str(), flags, 0644);
  if (fd < 0) return std::nullopt;
  return DictionaryLock(fd);
}

DictionaryLock::~DictionaryLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Open file description locks: each open of the file has its own, threads
// and forks do not share them by accident, and they end with the process.
bool SetLock(int fd, int part, short type, bool wait) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = part;
  range.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool DictionaryLock::Lock(Part part, bool wait, bool shared) {
  return SetLock(fd_, static_cast<int>(part), shared ? F_RDLCK : F_WRLCK, wait);
}

void DictionaryLock::Unlock(Part part) { SetLock(fd_, static_cast<int>(part), F_UNLCK, false); }

}  // namespace szotar
