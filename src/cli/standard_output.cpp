#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#include "files/file_error.h"

namespace szotar {

int ReportWriteFailure(int host_errno, std::FILE* err) {
  std::fprintf(err, "szotar: standard output: %s\n", std::strerror(host_errno));
  return kDiskWriteError;
}

int WriteOutput(std::string_view text, std::FILE* out, std::FILE* err) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
    return ReportWriteFailure(errno, err);
  return 0;
}

int CloseOutput(int status, std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool failed = std::fclose(out) != 0;
  if (!failed || status == kDiskWriteError) return status;
  return ReportWriteFailure(errno != 0 ? errno : EIO, err);
}

}  // namespace szotar
