#include "screens/kit/file_error_report.h"

#include <string>

#include "console/program_exit.h"

namespace szotar {

void ReportFileError(Console& console, const FileFailure& failure) {
  console.WriteText(FileErrorReport(failure.number, failure.where));
  console.Present();
  std::string report = FileErrorReport(failure.number, failure.where);
  report.resize(report.size() - 2);  // without CR LF
  throw ProgramExit{failure.number, report + "\n" + FileFailureMessage(failure)};
}

}  // namespace szotar
