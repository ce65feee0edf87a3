#include "import/directory_swap.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "dictionary/dictionary.h"

namespace szotar::import {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStaging = ".new-";

std::string Reason(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

std::optional<std::string> WriteFile(const fs::path& path, const std::string& content,
                                     const fs::path& old) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Reason(path, errno);
  struct stat info {};
  if (stat(old.c_str(), &info) == 0)
    fchmod(fileno(file), info.st_mode & 0777);  // its permissions, never set-id
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written) return Reason(path, written ? errno : error);
  return std::nullopt;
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

// Staging directories of imports that were killed: their process is gone.
void RemoveStaleStaging(const fs::path& dir) {
  std::error_code ec;
  const std::string base = dir.filename().string();
  for (const auto& item : fs::directory_iterator(dir.parent_path(), ec)) {
    const pid_t owner = StagingOwner(item.path().filename().string(), base);
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(item.path(), ignored)))
      fs::remove_all(item.path(), ignored);
  }
}

fs::path StagingName(const fs::path& dir) {
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = dir;
    candidate += kStaging + std::to_string(getpid()) + "-" + std::to_string(attempt);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

// Puts `from` in the place of `to`; afterwards `from` holds the old file if
// there was one and the system can exchange the two, so it can be put back.
enum class Swapped { kExchanged, kNew, kReplaced };
std::optional<Swapped> SwapFile(const fs::path& from, const fs::path& to, int& error) noexcept {
#ifdef RENAME_EXCHANGE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0)
    return Swapped::kExchanged;
  if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = errno;
    return std::nullopt;
  }
#endif
  std::error_code ec;
  const bool existed = fs::exists(fs::symlink_status(to, ec));
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return std::nullopt;
  }
  return existed ? Swapped::kReplaced : Swapped::kNew;
}

void SyncDirectory(const fs::path& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

struct Move {
  int file;
  Swapped swapped;
};

// The files swapped back, the old ones in their places; allocates nothing.
void PutBack(const std::vector<Move>& done,
             const std::vector<std::pair<fs::path, fs::path>>& moves) noexcept {
  for (const Move& move : done) {
    const auto& [from, to] = moves[move.file];
    int error = 0;
    if (move.swapped == Swapped::kExchanged) SwapFile(from, to, error);
    if (move.swapped == Swapped::kNew) std::rename(to.c_str(), from.c_str());
  }
}

// The directory synced and the staging folder removed; a staging folder
// that cannot be removed now is removed by the next import.
void Finish(const fs::path& dir, const fs::path& staging) noexcept {
  SyncDirectory(dir);
  try {
    std::error_code ec;
    fs::remove_all(staging, ec);
  } catch (...) {
  }
}

}  // namespace

fs::path ResolvedDictionaryDirectory(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
  const fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

std::optional<std::string> ReplaceDictionaryFiles(const fs::path& target,
                                                  const std::array<std::string, 52>& files,
                                                  const std::function<void()>& before_swap,
                                                  const std::function<void(int)>& after_each_swap) {
  const fs::path dir = ResolvedDictionaryDirectory(target);
  std::error_code ec;
  const auto status = fs::status(dir, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return dir.string() + ": not a directory";
  if (!fs::exists(status)) {
    fs::create_directories(dir, ec);
    if (ec) return Reason(dir, ec.value());
  }
  RemoveStaleStaging(dir);
  if (dir != target) RemoveStaleStaging(target);

  const fs::path staging = StagingName(dir);
  if (!fs::create_directory(staging, ec)) return Reason(staging, ec ? ec.value() : EEXIST);
  // The names of both sides and the record of the files swapped are made
  // before the first file moves: the swap and its undoing need no memory.
  std::vector<std::pair<fs::path, fs::path>> moves;  // the new file, its place
  std::vector<Move> done;
  std::optional<std::string> failure;
  int failed = -1, error = 0;
  try {
    moves.reserve(kDictionaryFiles);
    for (int i = 0; i < kDictionaryFiles; ++i)
      moves.emplace_back(staging / DictionaryFileName(i), dir / DictionaryFileName(i));
    done.reserve(kDictionaryFiles);
    for (int i = 0; i < kDictionaryFiles && !failure; ++i)
      failure = WriteFile(moves[i].first, files[i], moves[i].second);
    if (!failure && before_swap) before_swap();

    // Each file in its place; on a failure the ones already swapped go back.
    for (int i = 0; i < kDictionaryFiles && !failure; ++i) {
      const auto swapped = SwapFile(moves[i].first, moves[i].second, error);
      if (!swapped) {
        failed = i;
        break;
      }
      done.push_back({i, *swapped});
      if (after_each_swap) after_each_swap(i);
    }
  } catch (...) {
    PutBack(done, moves);
    Finish(dir, staging);
    throw;
  }
  if (failed >= 0) {
    PutBack(done, moves);
    failure = Reason(moves[failed].second, error);
  }
  Finish(dir, staging);
  return failure;
}

}  // namespace szotar::import
