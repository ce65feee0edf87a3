#include "files/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "charset/printable.h"

namespace szotar {

int DosErrorNumber(int host_errno, const std::filesystem::path& path, bool writing) {
  switch (host_errno) {
    case ENOENT: {
      std::error_code ec;
      const auto parent = path.parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return kPathNotFound;
      return kFileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case kNotRegularFile:
      return kAccessDenied;
    case EIO:
      return writing ? kDiskWriteError : kDiskReadError;
    default:
      return writing ? kDiskWriteError : kAccessDenied;
  }
}

FileFailure MakeFailure(int host_errno, FileLocation where, const std::filesystem::path& path,
                        bool writing) {
  return FileFailure{DosErrorNumber(host_errno, path, writing), where, path, host_errno};
}

std::string FileErrorReport(int number, FileLocation where) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", number, where.segment,
                where.offset);
  return text;
}

std::string FileFailureMessage(const FileFailure& failure) {
  std::string reason;
  if (failure.number == kInvalidNumber)
    reason = "invalid number";
  else if (failure.host_errno == kNotRegularFile)
    reason = "not a regular file";
  else if (failure.host_errno != 0)
    reason = std::strerror(failure.host_errno);
  else
    reason = "error " + std::to_string(failure.number);
  // The name comes from outside (a root, a link) and may hold control
  // characters that would act on the terminal.
  return "szotar: " + Printable(failure.path.string()) + ": " + reason;
}

}  // namespace szotar
