#include "screens/kit/file_error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/program_exit.h"
#include "support/headless_device.h"

namespace szotar {
namespace {

TEST(ReportFileError, WritesAtTheCursorAndRepeatsTheReportForStandardError) {
  HeadlessDevice device;
  Console console(device);
  console.MoveCursor(30, 25);  // the report scrolls the screen up by one row
  console.WriteText("x");
  console.MoveCursor(40, 25);
  try {
    ReportFileError(console, MakeFailure(ENOENT, where::kDictionaryOpen, "/nowhere/a01.txt"));
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.message.substr(0, exit.message.find('\n')), "Runtime error 003 at 0002:0020.");
    EXPECT_NE(exit.message.find("/nowhere/a01.txt"), std::string::npos);
  }
  EXPECT_EQ(TextAt(console, 30, 24, 1), "x");
  EXPECT_EQ(TextAt(console, 40, 24, 41), "Runtime error 003 at 0002:0020.          ");
  EXPECT_EQ(console.CursorRow(), 25);
}

}  // namespace
}  // namespace szotar
