#include "import/directory_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "dictionary/dictionary.h"
#include "files/colour_settings.h"
#include "files/colour_temporary.h"

namespace szotar::import {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderNames = kDictionaryFiles + 1;  // the dictionary's files and szin.txt

// The folder being written, as a signal handler can remove it: plain
// descriptors and names, set before it is armed.
struct Unfinished {
  volatile std::sig_atomic_t armed = 0;
  int parent_fd = -1, dir_fd = -1;
  char name[256] = {};
  char files[kFolderNames][16] = {};
};
Unfinished unfinished;

extern "C" void RemoveUnfinishedAndEnd(int signal) {
  if (unfinished.armed != 0) {
    for (const auto& file : unfinished.files) ::unlinkat(unfinished.dir_fd, file, 0);
    ::unlinkat(unfinished.parent_fd, unfinished.name, AT_REMOVEDIR);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered when the handler returns: the status says which signal
}

// The interrupting signals held back while the folders change places, so
// that a handler never finds half an exchange.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string Reason(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

bool IsFolderName(std::string_view name) {
  if (name == kColourFileName) return true;
  for (int i = 0; i < kDictionaryFiles; ++i)
    if (name == DictionaryFileName(i)) return true;
  return false;
}

// "nemet.new-PID-N" (and "nemet.old-PID-N" of earlier versions): the PID,
// or 0 when `name` is no staging name of `base`.
pid_t StagingOwner(const std::string& name, const std::string& base) {
  for (const char* kind : {".new-", ".old-"}) {
    const std::string prefix = base + kind;
    if (!name.starts_with(prefix)) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == last || *end != '-' || pid <= 0) return 0;
    unsigned attempt = 0;
    const auto [tail, tail_error] = std::from_chars(end + 1, last, attempt);
    if (tail_error != std::errc() || tail != last) return 0;
    return pid;
  }
  return 0;
}

// The names in the folder `fd`, "." and ".." aside; the descriptor stays open.
std::optional<std::vector<std::string>> Names(int fd) {
  const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return std::nullopt;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// Whether the folder `name` of `parent_fd` is a dead import's own: the
// user's, and nothing in it but regular files of a dictionary folder.
bool IsLeftOverStaging(int parent_fd, const std::string& name, std::vector<std::string>& files) {
  const Descriptor dir(
      ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (dir.get() < 0 || ::fstat(dir.get(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  const auto names = Names(dir.get());
  if (!names) return false;
  for (const std::string& file : *names) {
    struct stat entry {};
    if (::fstatat(dir.get(), file.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(entry.st_mode) || !(IsFolderName(file) || IsColourTemporaryName(file)))
      return false;
  }
  files = *names;
  return true;
}

// Whether `name` of the folder `dir_fd` moves from one folder to the other
// by rename: anything but the dictionary's files, the colour temporaries
// and a szin.txt that is a regular file, which is copied.
bool IsMovedEntry(int dir_fd, const std::string& name) {
  if (name == kColourFileName) {
    struct stat info {};
    return ::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISREG(info.st_mode);
  }
  return !IsFolderName(name) && !IsColourTemporaryName(name);
}

// The user's own entries of the dictionary folder move into the new one
// just before the exchange; an import (or --undo) killed in that moment
// leaves them in its folder. They go back where nothing has taken their
// names.
void MoveBackUsersEntries(int parent_fd, const std::string& name, const std::string& base) {
  const Descriptor dir(
      ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const Descriptor home(
      ::openat(parent_fd, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (dir.get() < 0 || home.get() < 0 || ::fstat(dir.get(), &info) != 0 ||
      info.st_uid != ::geteuid())
    return;
  const auto names = Names(dir.get());
  if (!names) return;
  for (const std::string& entry : *names)
    if (IsMovedEntry(dir.get(), entry))
      ::renameat2(dir.get(), entry.c_str(), home.get(), entry.c_str(), RENAME_NOREPLACE);
}

// A new file in `dir_fd`: its old mode without set-id bits when it
// replaces one (`mode` >= 0), else an ordinary file's, less the umask.
// Returns the descriptor, or -1 with errno set.
int CreateFile(int dir_fd, const char* name, int mode) {
  const int fd = ::openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode >= 0 ? 0600 : 0644);
  if (fd >= 0 && mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file written whole and flushed, with the mode CreateFile gives.
std::optional<std::string> WriteFile(int dir_fd, const char* name, const std::string& content,
                                     int mode, const fs::path& shown) {
  const Descriptor file(CreateFile(dir_fd, name, mode));
  if (file.get() < 0) return Reason(shown, errno);
  if (!WriteAll(file.get(), content.data(), content.size())) return Reason(shown, errno);
  if (::fsync(file.get()) != 0) return Reason(shown, errno);
  return std::nullopt;
}

// szin.txt of `from_fd` copied into `to_fd`, when it is a regular file;
// anything else of that name is moved like the other entries. Copied a
// block at a time: whatever the user's file holds, it is not held in memory.
std::optional<std::string> CopyColourFile(int from_fd, int to_fd, const fs::path& shown) {
  struct stat info {};
  if (::fstatat(from_fd, kColourFileName, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  // Whatever replaces it, an earlier copy there gives way.
  ::unlinkat(to_fd, kColourFileName, 0);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  const Descriptor from(::openat(from_fd, kColourFileName,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (from.get() < 0 || ::fstat(from.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const fs::path path = shown / kColourFileName;
  const Descriptor to(CreateFile(to_fd, kColourFileName, static_cast<int>(info.st_mode & 0777)));
  if (to.get() < 0) return Reason(path, errno);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Reason(path, errno);
    if (n == 0) break;
    if (!WriteAll(to.get(), buffer, static_cast<std::size_t>(n))) return Reason(path, errno);
  }
  if (::fsync(to.get()) != 0) return Reason(path, errno);
  return std::nullopt;
}

bool Exchange(int parent_fd, const char* a, const char* b) {
  return ::renameat2(parent_fd, a, parent_fd, b, RENAME_EXCHANGE) == 0;
}

bool CannotExchange(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

void RemoveAll(const fs::path& path) noexcept {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// The two sides of an exchange: the dictionary folder and the one that
// takes its place, both in `parent`.
struct Sides {
  fs::path parent;
  int parent_fd;
  std::string current, incoming;  // names in parent
};

// With the folder lock held and the signals held back: szin.txt copied
// from the current folder into the incoming one, the other entries moved
// over, then the two names exchanged. Where the file system cannot
// exchange, `fallback` names where the current folder goes first. On a
// failure everything is moved back.
std::optional<std::string> CarryAndExchange(const Sides& sides, int current_fd, int incoming_fd,
                                            const std::string& fallback, const SwapHook& at_step) {
  if (const auto failure = CopyColourFile(current_fd, incoming_fd, sides.parent / sides.incoming))
    return failure;
  if (at_step) at_step(SwapStep::kCarried, -1);
  std::vector<std::string> moved;
  const auto move_back = [&] {
    for (const std::string& name : moved)
      ::renameat(incoming_fd, name.c_str(), current_fd, name.c_str());
  };
  const auto names = Names(current_fd);
  if (!names) return Reason(sides.parent / sides.current, errno);
  for (const std::string& name : *names) {
    if (!IsMovedEntry(current_fd, name)) continue;
    if (::renameat2(current_fd, name.c_str(), incoming_fd, name.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      move_back();
      return Reason(sides.parent / sides.current / name, error);
    }
    moved.push_back(name);
  }
  ::fsync(incoming_fd);
  if (Exchange(sides.parent_fd, sides.incoming.c_str(), sides.current.c_str())) return std::nullopt;
  const int error = errno;
  if (CannotExchange(error)) {
    RemoveAll(sides.parent / fallback);
    if (::renameat(sides.parent_fd, sides.current.c_str(), sides.parent_fd, fallback.c_str()) ==
        0) {
      if (::renameat(sides.parent_fd, sides.incoming.c_str(), sides.parent_fd,
                     sides.current.c_str()) == 0) {
        // The current folder went to `fallback`: the caller finds it there.
        ::renameat(sides.parent_fd, fallback.c_str(), sides.parent_fd, sides.incoming.c_str());
        return std::nullopt;
      }
      const int second = errno;
      ::renameat(sides.parent_fd, fallback.c_str(), sides.parent_fd, sides.current.c_str());
      move_back();
      return Reason(sides.parent / sides.current, second);
    }
  }
  move_back();
  return Reason(sides.parent / sides.current, error);
}

// The old folder, now under `staging`, becomes `previous`; an older one
// there goes.
void KeepAsPrevious(const Sides& sides, const std::string& staging, const std::string& previous) {
  struct stat info {};
  if (::fstatat(sides.parent_fd, previous.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (Exchange(sides.parent_fd, staging.c_str(), previous.c_str())) {
      RemoveAll(sides.parent / staging);
      return;
    }
    RemoveAll(sides.parent / previous);
  }
  if (::renameat(sides.parent_fd, staging.c_str(), sides.parent_fd, previous.c_str()) != 0)
    RemoveAll(sides.parent / staging);  // the next import would remove it anyway
}

struct Place {
  fs::path parent;
  std::string base;
};

Place PlaceOf(const fs::path& target) {
  fs::path dir = ResolvedDictionaryDirectory(target);
  if (!dir.has_filename()) dir = dir.parent_path();
  return {dir.parent_path().empty() ? fs::path(".") : dir.parent_path(), dir.filename().string()};
}

// Each dictionary file's place in the old folder: -1 when it is free, its
// permission bits (never set-id) when a regular file holds it.
std::optional<std::string> OldModes(int old_fd, const fs::path& dir,
                                    std::array<int, kDictionaryFiles>& modes) {
  modes.fill(-1);
  if (old_fd < 0) return std::nullopt;
  for (int i = 0; i < kDictionaryFiles; ++i) {
    const std::string name = DictionaryFileName(i);
    struct stat info {};
    if (::fstatat(old_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return Reason(dir / name, errno);
    }
    if (S_ISDIR(info.st_mode))
      return (dir / name).string() + ": a folder in a dictionary file's place";
    if (S_ISLNK(info.st_mode))
      return (dir / name).string() + ": a symbolic link in a dictionary file's place";
    if (!S_ISREG(info.st_mode)) return (dir / name).string() + ": not a regular file";
    modes[i] = static_cast<int>(info.st_mode & 0777);
  }
  return std::nullopt;
}

}  // namespace

void RemoveUnfinishedFolderOnSignals() {
  for (const int s : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveUnfinishedAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

std::vector<std::string> RemoveStaleStaging(const fs::path& target) {
  std::vector<std::string> notes;
  const Place place = PlaceOf(target);
  const Descriptor parent(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return notes;
  // An --undo killed as it moved the user's entries into the earlier
  // folder left them there; that folder is about to be replaced.
  MoveBackUsersEntries(parent.get(), place.base + ".previous", place.base);
  const auto names = Names(parent.get());
  if (!names) return notes;
  for (const std::string& name : *names) {
    const pid_t owner = StagingOwner(name, place.base);
    if (owner == 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    MoveBackUsersEntries(parent.get(), name, place.base);
    std::vector<std::string> files;
    struct stat info {};
    if (!IsLeftOverStaging(parent.get(), name, files)) {
      if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          info.st_uid == ::geteuid())
        notes.push_back((place.parent / name).string() +
                        " is left as it is: it holds more than a dictionary's files");
      continue;
    }
    const Descriptor dir(
        ::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) continue;
    for (const std::string& file : files) ::unlinkat(dir.get(), file.c_str(), 0);
    ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR);
  }
  return notes;
}

std::optional<std::string> ReplaceDictionaryFiles(const fs::path& target,
                                                  const std::array<std::string, 52>& files,
                                                  DictionaryLock& lock, const SwapHook& at_step) {
  const Place place = PlaceOf(target);
  const fs::path dir = place.parent / place.base;
  std::error_code ec;
  fs::create_directories(place.parent, ec);
  const Descriptor parent(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return Reason(place.parent, errno);
  struct stat old_info {};
  const bool had_old =
      ::fstatat(parent.get(), place.base.c_str(), &old_info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!had_old && errno != ENOENT) return Reason(dir, errno);
  if (had_old && !S_ISDIR(old_info.st_mode)) return dir.string() + ": not a directory";
  const Descriptor old_dir(had_old ? ::openat(parent.get(), place.base.c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                   : -1);
  if (had_old && old_dir.get() < 0) return Reason(dir, errno);
  std::array<int, kDictionaryFiles> modes{};
  if (const auto failure = OldModes(old_dir.get(), dir, modes)) return failure;

  // The new folder, with the old one's mode; armed for the signal handler
  // before a file goes into it.
  std::string staging;
  int staging_fd = -1;
  {
    const SignalsHeld held;
    for (int attempt = 0; staging.empty(); ++attempt) {
      std::string name =
          place.base + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      if (::mkdirat(parent.get(), name.c_str(), had_old ? 0700 : 0777) == 0)
        staging = std::move(name);
      else if (errno != EEXIST || attempt > 1000)
        return Reason(place.parent / name, errno);
    }
    staging_fd = ::openat(parent.get(), staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (staging_fd < 0 ||
        (had_old && ::fchmod(staging_fd, old_info.st_mode & 07777 & ~mode_t{S_ISUID}) != 0)) {
      const int error = errno;
      if (staging_fd >= 0) ::close(staging_fd);
      ::unlinkat(parent.get(), staging.c_str(), AT_REMOVEDIR);
      return Reason(place.parent / staging, error);
    }
    unfinished.parent_fd = parent.get();
    unfinished.dir_fd = staging_fd;
    std::snprintf(unfinished.name, sizeof unfinished.name, "%s", staging.c_str());
    for (int i = 0; i < kDictionaryFiles; ++i)
      std::snprintf(unfinished.files[i], sizeof unfinished.files[i], "%s",
                    DictionaryFileName(i).c_str());
    std::snprintf(unfinished.files[kDictionaryFiles], sizeof unfinished.files[0], "%s",
                  kColourFileName);
    unfinished.armed = 1;
  }
  const Descriptor staging_dir(staging_fd);
  const auto remove_staging = [&] {
    const SignalsHeld held;
    unfinished.armed = 0;
    for (const auto& file : unfinished.files) ::unlinkat(staging_fd, file, 0);
    ::unlinkat(parent.get(), staging.c_str(), AT_REMOVEDIR);
  };
  try {
    if (at_step) at_step(SwapStep::kFolderMade, -1);
    for (int i = 0; i < kDictionaryFiles; ++i) {
      const std::string name = DictionaryFileName(i);
      if (const auto failure = WriteFile(staging_fd, name.c_str(), files[i], modes[i],
                                         place.parent / staging / name)) {
        remove_staging();
        return failure;
      }
      if (at_step) at_step(SwapStep::kFileWritten, i);
    }
    ::fsync(staging_fd);

    const Sides sides{place.parent, parent.get(), place.base, staging};
    const std::string previous = place.base + ".previous";
    if (!lock.Lock(DictionaryLock::Part::kFolder, true)) {
      const int error = errno;
      remove_staging();
      return Reason(DictionaryLockPath(target), error);
    }
    struct FolderUnlocked {
      DictionaryLock& lock;
      ~FolderUnlocked() { lock.Unlock(DictionaryLock::Part::kFolder); }
    } unlocked{lock};
    const SignalsHeld held;
    if (!had_old) {
      // The first dictionary: its folder takes the name, which nobody else
      // takes while the lock is held.
      if (::renameat2(parent.get(), staging.c_str(), parent.get(), place.base.c_str(),
                      RENAME_NOREPLACE) != 0 &&
          (!CannotExchange(errno) ||
           ::renameat(parent.get(), staging.c_str(), parent.get(), place.base.c_str()) != 0)) {
        const int error = errno;
        remove_staging();
        return Reason(dir, error);
      }
      unfinished.armed = 0;
      ::fsync(parent.get());
      if (at_step) at_step(SwapStep::kExchanged, -1);
      return std::nullopt;
    }
    if (const auto failure =
            CarryAndExchange(sides, old_dir.get(), staging_fd, previous, at_step)) {
      remove_staging();
      return failure;
    }
    unfinished.armed = 0;
    ::fsync(parent.get());
    if (at_step) at_step(SwapStep::kExchanged, -1);
    KeepAsPrevious(sides, staging, previous);
    ::fsync(parent.get());
    if (at_step) at_step(SwapStep::kPreviousKept, -1);
  } catch (...) {
    if (unfinished.armed != 0) remove_staging();
    throw;
  }
  return std::nullopt;
}

std::optional<std::string> RestorePreviousDictionary(const fs::path& target, DictionaryLock& lock) {
  const Place place = PlaceOf(target);
  const std::string previous = place.base + ".previous";
  const Descriptor parent(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return Reason(place.parent, errno);
  const Descriptor kept(
      ::openat(parent.get(), previous.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (kept.get() < 0)
    return errno == ENOENT ? (place.parent / previous).string() +
                                 ": there is no earlier dictionary to go back to"
                           : Reason(place.parent / previous, errno);
  if (!lock.Lock(DictionaryLock::Part::kFolder, true))
    return Reason(DictionaryLockPath(target), errno);
  struct FolderUnlocked {
    DictionaryLock& lock;
    ~FolderUnlocked() { lock.Unlock(DictionaryLock::Part::kFolder); }
  } unlocked{lock};
  const SignalsHeld held;
  const Descriptor current(
      ::openat(parent.get(), place.base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (current.get() < 0) {
    // Left without a dictionary between the two renames of a file system
    // that cannot exchange: the earlier one takes its place again.
    if (errno != ENOENT ||
        ::renameat(parent.get(), previous.c_str(), parent.get(), place.base.c_str()) != 0)
      return Reason(place.parent / place.base, errno);
    ::fsync(parent.get());
    return std::nullopt;
  }
  const std::string aside = place.base + ".new-" + std::to_string(::getpid()) + "-undo";
  const Sides sides{place.parent, parent.get(), place.base, previous};
  if (const auto failure = CarryAndExchange(sides, current.get(), kept.get(), aside, {}))
    return failure;
  ::fsync(parent.get());
  return std::nullopt;
}

}  // namespace szotar::import
