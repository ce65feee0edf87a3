// The report that stops the program after a failed file operation.
#pragma once

#include "console/console.h"
#include "files/file_error.h"

namespace szotar {

// Writes the report at the cursor over the unchanged screen and ends the
// program with the error number as its status.
[[noreturn]] void ReportFileError(Console& console, const FileFailure& failure);

}  // namespace szotar
