// The lock beside a dictionary folder, DIR.lock next to DIR (the folder a
// link points to, when DIR is one): outside the folder, so that it stays
// while the folder is exchanged for a new one. It has two parts: an import
// holds the first for its whole run, so that imports come one at a time,
// and the second while it carries szin.txt over and exchanges the folders;
// a colour save holds the second while it writes szin.txt, so that neither
// loses the other's work.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

namespace szotar {

// The folder the dictionary's files are in: `dir`, or where it points when
// it is a symbolic link.
std::filesystem::path ResolvedDictionaryDirectory(const std::filesystem::path& dir);

// DIR.lock beside the resolved folder.
std::filesystem::path DictionaryLockPath(const std::filesystem::path& dir);

class DictionaryLock {
 public:
  enum class Part { kImport = 0, kFolder = 1 };

  // Opens the lock file of the dictionary folder `dir`: to write, creating
  // it, when `create` (an import); else only to read, which is enough for a
  // shared lock even on a lock file of another user's import. nullopt with
  // errno set when it cannot be opened.
  static std::optional<DictionaryLock> Open(const std::filesystem::path& dir, bool create);

  DictionaryLock(DictionaryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DictionaryLock& operator=(DictionaryLock&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  DictionaryLock(const DictionaryLock&) = delete;
  ~DictionaryLock();

  // Takes `part`, alone or (`shared`) beside other shared holders; with
  // `wait` false, false at once (errno EAGAIN) when another holder has it.
  bool Lock(Part part, bool wait, bool shared = false);
  void Unlock(Part part);

 private:
  explicit DictionaryLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace szotar
