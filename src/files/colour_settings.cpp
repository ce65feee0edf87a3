#include "files/colour_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>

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

// Creates (or empties) the file and writes the default colours into it.
void CreateDefaultFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw MakeFailure(errno, where::kColourCreate, path, true);
  if (const int error = WriteColourSettings(fd, ColourSettings{})) {
    ::close(fd);
    throw MakeFailure(error, where::kColourWrite, path, true);
  }
  if (::close(fd) != 0 && errno != EINTR)
    throw MakeFailure(errno, where::kColourCloseAfterWrite, path, true);
}

}  // namespace

ColourSettings LoadColourSettingsFile(const std::filesystem::path& dir) {
  const auto path = dir / kColourFileName;
  TextFile file(64);
  // The first open may fail for any reason: there are no settings yet.
  if (file.Open(path) != 0) {
    CreateDefaultFile(path);
    if (const int error = file.Open(path)) throw MakeFailure(error, where::kColourOpen, path);
  }
  ColourSettings colours;
  colours.TextColour = ReadSetting(file, where::kColourReadText, path);
  colours.BackgroundColour = ReadSetting(file, where::kColourReadBackground, path);
  if (const int error = file.Close()) throw MakeFailure(error, where::kColourClose, path);
  return colours;
}

namespace {

[[noreturn]] void FailSave(int error, FileLocation where, const std::filesystem::path& path,
                           const std::string& temporary) {
  if (!temporary.empty()) ::unlink(temporary.c_str());
  throw MakeFailure(error, where, path, /*writing=*/true);
}

// mkstemp makes a private file; the new one keeps the old file's mode, or
// gets an ordinary file's.
mode_t SettingsFileMode(const std::filesystem::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void SaveColourSettingsFile(const std::filesystem::path& dir, const ColourSettings& colours) {
  const std::filesystem::path target = dir / kColourFileName;
  std::string temporary = (dir / (std::string(kColourFileName) + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) FailSave(errno, where::kColourSaveCreate, target, "");
  if (const int error = WriteColourSettings(fd, colours); error != 0) {
    ::close(fd);
    FailSave(error, where::kColourSaveWrite, target, temporary);
  }
  ::fchmod(fd, SettingsFileMode(target));
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    FailSave(error, where::kColourSaveWrite, target, temporary);
  }
  if (::close(fd) != 0) FailSave(errno, where::kColourSaveClose, target, temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    FailSave(errno, where::kColourSaveReplace, target, temporary);
  // Make the rename itself durable.
  if (const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace szotar
