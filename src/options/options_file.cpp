#include "options/options_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "charset/printable.h"

namespace szotar {

namespace {

// A file of options is a few lines; anything far larger is not one.
constexpr std::size_t kLargest = 64 * 1024;

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string Problem(const std::filesystem::path& path, const std::string& reason) {
  return Printable(path.string()) + ": " + reason;
}

}  // namespace

std::optional<std::filesystem::path> OptionsFilePath(const char* xdg_config_home, const char* home,
                                                     const char* program) {
  std::filesystem::path config;
  // A relative XDG path does not count, as for every other XDG folder.
  if (xdg_config_home != nullptr && std::filesystem::path(xdg_config_home).is_absolute())
    config = xdg_config_home;
  else if (home != nullptr && *home != '\0')
    config = std::filesystem::path(home) / ".config";
  else
    return std::nullopt;
  return config / program / "options";
}

std::optional<std::vector<OptionsFileLine>> ReadOptionsFile(const std::filesystem::path& path,
                                                            std::string* error) {
  // Without waiting: a FIFO in the file's place must not hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::vector<OptionsFileLine>{};
    *error = Problem(path, std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  struct stat info {};
  std::string reason;
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a plain file";
  } else {
    char block[4096];
    for (;;) {
      const ssize_t got = ::read(fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = std::strerror(errno);
        break;
      }
      if (got == 0) break;
      text.append(block, static_cast<std::size_t>(got));
      if (text.size() > kLargest) {
        reason = "larger than an options file can be (64 KB)";
        break;
      }
    }
  }
  ::close(fd);
  if (!reason.empty()) {
    *error = Problem(path, reason);
    return std::nullopt;
  }

  std::vector<OptionsFileLine> lines;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trimmed(std::string_view(text).substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    OptionsFileLine option{number, {}};
    const std::size_t blank = line.find_first_of(" \t");
    if (line.front() == '-' && line.find('=') > blank && blank != std::string_view::npos) {
      option.args.emplace_back(line.substr(0, blank));
      option.args.emplace_back(Trimmed(line.substr(blank)));
    } else {
      option.args.emplace_back(line);
    }
    lines.push_back(std::move(option));
  }
  return lines;
}

}  // namespace szotar
