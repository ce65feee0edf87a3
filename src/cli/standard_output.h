// Text for standard output whose failure must not go unnoticed: a full disk
// or a closed pipe (with SIGPIPE ignored) is reported and gives status 101,
// the disk write error, as the look-up's own writes do.
#pragma once

#include <cstdio>
#include <string_view>

namespace szotar {

// One line on `err` for a failed write to standard output; returns 101.
int ReportWriteFailure(int host_errno, std::FILE* err);

// Writes `text` to `out` and flushes it. Returns 0, or 101 after one line on
// `err` naming the failure.
int WriteOutput(std::string_view text, std::FILE* out, std::FILE* err);

// Closes `out` at the end of the run, where a failure of the last write may
// show. `status` is the run's status so far: returned unchanged unless the
// close fails on a run that has not reported a write failure yet (then 101,
// with its line on `err`).
int CloseOutput(int status, std::FILE* out, std::FILE* err);

}  // namespace szotar
