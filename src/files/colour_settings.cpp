#include "files/colour_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "files/colour_temporary.h"
#include "files/dictionary_lock.h"
#include "files/file_error.h"
#include "files/text_file.h"

namespace szotar {

std::string ColourSettingsText(const ColourSettings& colours) {
  return std::to_string(colours.TextColour) + '\r' + std::to_string(colours.BackgroundColour);
}

int WriteColourSettings(int fd, const ColourSettings& colours) {
  const std::string text = ColourSettingsText(colours);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

namespace {

// One number of the file, as a run of at most 32 bytes above 32. nullopt
// when the run is not a number.
std::optional<std::uint16_t> ParseNumber(std::string_view run) {
  if (run.empty()) return 0;
  bool negative = false;
  if (run.front() == '+' || run.front() == '-') {
    negative = run.front() == '-';
    run.remove_prefix(1);
  }
  const bool hexadecimal = !run.empty() && run.front() == '$';
  if (hexadecimal) run.remove_prefix(1);
  if (run.empty()) return std::nullopt;
  const std::uint64_t limit = hexadecimal ? 0xFFFF'FFFFull : 0x7FFF'FFFFull;
  std::uint64_t value = 0;
  for (const char c : run) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hexadecimal && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hexadecimal && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  if (negative) value = 0 - value;
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Reads one number and skips the rest of its line; nullopt for a bad number.
std::optional<std::uint16_t> ReadSettingLine(TextFile& file) {
  constexpr std::size_t kCountedRun = 32;
  for (int c = file.Peek(); c != TextFile::kEnd && c <= ' '; c = file.Peek()) file.Skip();
  std::string run;
  for (int c = file.Peek(); c != TextFile::kEnd && c > ' '; c = file.Peek()) {
    if (run.size() < kCountedRun) run += static_cast<char>(c);
    file.Skip();
  }
  const auto value = ParseNumber(run);
  if (value) file.SkipLineEnd();
  return value;
}

std::uint16_t ReadSetting(TextFile& file, FileLocation where, const std::filesystem::path& path) {
  std::optional<std::uint16_t> value;
  try {
    value = ReadSettingLine(file);
  } catch (const TextFileReadError& error) {
    throw MakeFailure(error.host_errno, where, path);
  }
  if (!value) throw FileFailure{kInvalidNumber, where, path};
  return *value;
}

// Where each step of writing a new colour file stands in the report.
struct WriteSteps {
  FileLocation create, write, close;
};

// Writes the colours to a new temporary beside `target`, flushed to disk,
// and returns its name; a failure removes it and is thrown.
std::filesystem::path WriteTemporary(const std::filesystem::path& target,
                                     const ColourSettings& colours, mode_t mode,
                                     const WriteSteps& steps) {
  std::filesystem::path temporary;
  const int fd = CreateColourTemporary(target.parent_path(), mode, temporary);
  if (fd < 0) throw MakeFailure(errno, steps.create, target, /*writing=*/true);
  const auto fail = [&](int error, FileLocation where) {
    ::unlink(temporary.c_str());
    throw MakeFailure(error, where, target, /*writing=*/true);
  };
  if (const int error = WriteColourSettings(fd, colours); error != 0) {
    ::close(fd);
    fail(error, steps.write);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail(error, steps.write);
  }
  if (::close(fd) != 0 && errno != EINTR) fail(errno, steps.close);
  return temporary;
}

// Makes a rename in `dir` durable.
void SyncDirectory(const std::filesystem::path& dir) {
  if (const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

// Gives `temporary` the name `target` unless that name exists (a file, a
// directory, a link, even a dangling one): 0, or the host's errno (EEXIST
// when the name is taken).
int PlaceWithoutReplacing(const std::filesystem::path& temporary,
                          const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system without that rename: a second name, which link never
  // puts over an existing one, then the temporary name goes.
  if (::link(temporary.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temporary.c_str());
  return 0;
}

// Creates the file with the default colours, whole or not at all. False
// when the name was taken meanwhile (or already by something that could
// not be opened for reading): that is left as it is.
bool CreateDefaultFile(const std::filesystem::path& path) {
  const auto temporary =
      WriteTemporary(path, ColourSettings{}, 0666,
                     {where::kColourCreate, where::kColourWrite, where::kColourCloseAfterWrite});
  const int error = PlaceWithoutReplacing(temporary, path);
  if (error != 0) {
    ::unlink(temporary.c_str());
    if (error == EEXIST) return false;
    throw MakeFailure(error, where::kColourCreate, path, /*writing=*/true);
  }
  SyncDirectory(path.parent_path());
  return true;
}

// The folder part of the dictionary's lock while szin.txt is written, so
// that an import carrying it into a new folder has the last word. The lock
// file is made by the first import; where there is none yet, or it cannot
// be opened, nothing is held.
std::optional<DictionaryLock> LockFolder(const std::filesystem::path& dir, bool in_dictionary) {
  if (!in_dictionary) return std::nullopt;
  auto lock = DictionaryLock::Open(dir, false);
  // Shared: colour saves need not wait for each other, only for an import.
  if (lock && !lock->Lock(DictionaryLock::Part::kFolder, true, true)) return std::nullopt;
  return lock;
}

// The folder's identity, to tell whether an import exchanged it meanwhile.
std::pair<dev_t, ino_t> FolderIdentity(const std::filesystem::path& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return {0, 0};
  return {info.st_dev, info.st_ino};
}

}  // namespace

ColourSettings LoadColourSettingsFile(const std::filesystem::path& dir, bool in_dictionary) {
  RemoveStaleColourTemporaries(dir);
  const auto path = dir / kColourFileName;
  TextFile file(64);
  // The first open may fail for any reason: there are no settings yet.
  if (file.Open(path) != 0) {
    const auto lock = LockFolder(dir, in_dictionary);
    const bool created = CreateDefaultFile(path);
    // A name that was taken by something unreadable stopped the creation.
    if (const int error = file.Open(path))
      throw MakeFailure(error, created ? where::kColourOpen : where::kColourCreate, path);
  }
  ColourSettings colours;
  colours.TextColour = ReadSetting(file, where::kColourReadText, path);
  colours.BackgroundColour = ReadSetting(file, where::kColourReadBackground, path);
  if (const int error = file.Close()) throw MakeFailure(error, where::kColourClose, path);
  return colours;
}

namespace {

// The new file keeps the old one's permission bits (never set-user-ID or
// the like), or gets an ordinary file's; the umask applies to either.
mode_t SettingsFileMode(const std::filesystem::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 0666;
  return 0666;
}

}  // namespace

namespace {

void SaveColourFile(const std::filesystem::path& dir, const ColourSettings& colours) {
  const std::filesystem::path target = dir / kColourFileName;
  const auto temporary =
      WriteTemporary(target, colours, SettingsFileMode(target),
                     {where::kColourSaveCreate, where::kColourSaveWrite, where::kColourSaveClose});
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw MakeFailure(error, where::kColourSaveReplace, target, /*writing=*/true);
  }
  SyncDirectory(dir);
}

}  // namespace

void SaveColourSettingsFile(const std::filesystem::path& dir, const ColourSettings& colours,
                            bool in_dictionary) {
  const auto before = FolderIdentity(dir);
  const auto lock = LockFolder(dir, in_dictionary);
  SaveColourFile(dir, colours);
  // Without a lock held, the first import may have exchanged the folder
  // while the file was written: the save goes to the new one too.
  if (in_dictionary && !lock && FolderIdentity(dir) != before) {
    const auto now_locked = LockFolder(dir, in_dictionary);
    SaveColourFile(dir, colours);
  }
}

}  // namespace szotar
