#include "import/directory_swap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "dictionary/dictionary.h"

namespace szotar::import {
namespace fs = std::filesystem;
namespace {

std::string Reason(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

std::optional<std::string> WriteFile(const fs::path& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Reason(path, errno);
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written) return Reason(path, written ? errno : error);
  return std::nullopt;
}

bool IsDictionaryFileName(const std::string& name) {
  for (int i = 0; i < kDictionaryFiles; ++i)
    if (name == DictionaryFileName(i)) return true;
  return false;
}

// A name beside `target` that nothing else uses.
fs::path SiblingName(const fs::path& target, const char* purpose) {
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = target;
    std::string suffix = ".";
    suffix += purpose;
    suffix += '-';
    suffix += std::to_string(getpid());
    suffix += '-';
    suffix += std::to_string(attempt);
    candidate += suffix;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

std::optional<std::string> FillNewDirectory(const fs::path& fresh, const fs::path& target,
                                            const std::array<std::string, 52>& files) {
  std::error_code ec;
  if (!fs::create_directory(fresh, ec)) return Reason(fresh, ec ? ec.value() : EEXIST);
  for (int i = 0; i < kDictionaryFiles; ++i)
    if (auto failure = WriteFile(fresh / DictionaryFileName(i), files[i])) return failure;
  if (!fs::exists(target, ec)) return std::nullopt;
  for (const auto& item : fs::directory_iterator(target, ec)) {
    const std::string name = item.path().filename().string();
    if (IsDictionaryFileName(name)) continue;
    fs::copy(item.path(), fresh / name,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return Reason(item.path(), ec.value());
  }
  if (ec) return Reason(target, ec.value());
  return std::nullopt;
}

// Swaps the two directories in one step where the system can; otherwise
// moves the old one aside first, and back again if the new one cannot
// follow. Afterwards `fresh` names the old directory, if there was one.
std::optional<std::string> MoveIntoPlace(const fs::path& fresh, const fs::path& target,
                                         bool target_exists) {
  if (!target_exists) {
    if (std::rename(fresh.c_str(), target.c_str()) != 0) return Reason(target, errno);
    return std::nullopt;
  }
#ifdef RENAME_EXCHANGE
  if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
    return std::nullopt;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Reason(target, errno);
#endif
  const fs::path aside = SiblingName(target, "old");
  if (std::rename(target.c_str(), aside.c_str()) != 0) return Reason(target, errno);
  if (std::rename(fresh.c_str(), target.c_str()) != 0) {
    const int error = errno;
    std::rename(aside.c_str(), target.c_str());
    return Reason(target, error);
  }
  std::rename(aside.c_str(), fresh.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReplaceDictionaryDirectory(const fs::path& target,
                                                      const std::array<std::string, 52>& files) {
  std::error_code ec;
  const auto status = fs::status(target, ec);
  const bool target_exists = fs::exists(status);
  if (target_exists && !fs::is_directory(status)) return target.string() + ": not a directory";
  fs::create_directories(target.parent_path(), ec);
  if (ec) return Reason(target.parent_path(), ec.value());

  const fs::path fresh = SiblingName(target, "new");
  auto failure = FillNewDirectory(fresh, target, files);
  if (!failure) failure = MoveIntoPlace(fresh, target, target_exists);
  fs::remove_all(fresh, ec);
  return failure;
}

}  // namespace szotar::import
