#include "export/output_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "export/dictionary_entries.h"

extern char** environ;

namespace szotar::exporter {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
  throw ExportFailure("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

OutputFolder::OutputFolder(const fs::path& dir) : dir_(dir) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) Fail("create", dir_, ec.value());
  std::string pattern = (dir_ / ".szotar-export.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("create a folder in", dir_, errno);
  staging_ = pattern;
}

OutputFolder::~OutputFolder() {
  std::error_code ec;
  fs::remove_all(staging_, ec);
}

void OutputFolder::Write(const std::string& name, std::string_view bytes) {
  const fs::path path = staging_ / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create", dir_ / name, errno);
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : EIO;
      ::close(fd);
      Fail("write", dir_ / name, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    Fail("write", dir_ / name, error);
  }
  if (::close(fd) != 0) Fail("close", dir_ / name, errno);
  names_.push_back(name);
}

void OutputFolder::Dictzip(const std::string& name) {
  const std::string path = (staging_ / name).string();
  char program[] = "dictzip";
  char* const argv[] = {program, const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
      error != 0) {
    if (error == ENOENT)
      throw ExportFailure("dictzip is not installed (Debian: apt-get install dictzip)");
    Fail("run dictzip for", dir_ / name, error);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) Fail("run dictzip for", dir_ / name, errno);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw ExportFailure("dictzip failed on " + (dir_ / name).string());
  std::erase(names_, name);
  names_.push_back(name + ".dz");
}

void OutputFolder::Commit() {
  for (const std::string& name : names_) {
    std::error_code ec;
    fs::rename(staging_ / name, dir_ / name, ec);
    if (ec) Fail("write", dir_ / name, ec.value());
  }
  names_.clear();
}

}  // namespace szotar::exporter
