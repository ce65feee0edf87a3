#include "files/colour_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "console/program_exit.h"
#include "files/file_error.h"
#include "screens/run_program.h"
#include "support/descriptors.h"
#include "support/headless_device.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::ReadBytes;
using test_support::TempDir;
using test_support::WriteBytes;

// Start-up's view: a fresh console, nothing drawn, and the data directory.
struct Start {
  explicit Start(std::filesystem::path dir) : console(device), program(console, std::move(dir)) {}
  HeadlessDevice device;
  Console console;
  Program program;

  // The exit status when loading stopped the program, else nullopt.
  std::optional<int> Load() {
    try {
      LoadColourSettings(program);
      return std::nullopt;
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
  }
};

struct NumberCase {
  const char* name;
  std::string bytes;
  int text, background;  // -1: the program stops
  const char* report;    // then this is on the screen
};

TEST(LoadColourSettings, ReadsTwoNumbersByTheFilesRules) {
  const std::string zeros32(32, '0');
  const NumberCase cases[] = {
      {"CR LF lines", "14\r\n1\r\n", 14, 1, nullptr},
      {"as the program writes it", "10\r0", 10, 0, nullptr},
      {"a second number on the first line is skipped", "14 1", 14, 0, nullptr},
      {"a second number on the first line, a third below", "1 2\r3", 1, 3, nullptr},
      {"empty file: black on black", "", 0, 0, nullptr},
      {"hexadecimal", "$F\r$1", 15, 1, nullptr},
      {"hexadecimal in small letters", "$ab\r$0", 171, 0, nullptr},
      {"blanks and line ends before a number", "\n12\r3", 12, 3, nullptr},
      {"blank lines between the numbers", "12\r\n\r\n\t 5", 12, 5, nullptr},
      {"a lone line feed does not end the line", "12\n5", 12, 0, nullptr},
      {"out of range is used as it is", "20\r9", 20, 9, nullptr},
      {"minus one keeps the low 16 bits", "-1\r+7", 65535, 7, nullptr},
      {"a negative hexadecimal number", "-$10\r0", 65520, 0, nullptr},
      {"leading zeros", "007\r008", 7, 8, nullptr},
      {"the largest decimal number", "2147483647\r65536", 65535, 0, nullptr},
      {"the largest hexadecimal number", "$FFFFFFFF\r$12345", 65535, 0x2345, nullptr},
      {"of a long run only 32 bytes count", zeros32 + "9\r4", 0, 4, nullptr},
      {"Ctrl-Z first: both 0",
       "\x1a"
       "12\r3",
       0, 0, nullptr},
      {"Ctrl-Z ends the number and the file", "12\x1a\r5", 12, 0, nullptr},
      {"a control byte ends a number",
       "3\x01"
       "4\r2",
       3, 2, nullptr},
      {"a letter first", "x\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a letter after the digits", "12a\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a bad second number", "10\rzz", -1, -1, "Runtime error 106 at 0001:0015."},
      {"2^31 is too large", "2147483648\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"2^32 in hexadecimal is too large", "$100000000\r0", -1, -1,
       "Runtime error 106 at 0001:0014."},
      {"a sign alone", "-\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a dollar alone", "$\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a sign after the dollar", "$-1\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a hexadecimal digit without a dollar", "1F\r0", -1, -1, "Runtime error 106 at 0001:0014."},
      {"a long run of digits past 32 bytes", std::string(40, '1') + "\r0", -1, -1,
       "Runtime error 106 at 0001:0014."},
      {"an accented letter", "\x82\r0", -1, -1, "Runtime error 106 at 0001:0014."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteBytes(dir.path() / "szin.txt", c.bytes);
    Start start(dir.path());
    const auto status = start.Load();
    if (c.report == nullptr) {
      EXPECT_FALSE(status.has_value()) << c.name;
      EXPECT_EQ(start.program.colours.TextColour, c.text) << c.name;
      EXPECT_EQ(start.program.colours.BackgroundColour, c.background) << c.name;
    } else {
      EXPECT_EQ(status, 106) << c.name;
      EXPECT_EQ(RowText(start.console, 1), std::string(c.report) + std::string(49, ' ')) << c.name;
      EXPECT_EQ(RowText(start.console, 2), std::string(80, ' ')) << c.name;
      EXPECT_EQ(start.console.CursorRow(), 2) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir.path() / "szin.txt"), c.bytes) << c.name << ": rewritten";
  }
}

TEST(LoadColourSettings, CreatesTheMissingFileWithTheDefaults) {
  TempDir dir;
  Start start(dir.path());
  start.program.colours = ColourSettings{3, 4};
  EXPECT_EQ(start.Load(), std::nullopt);
  EXPECT_EQ(ReadBytes(dir.path() / "szin.txt"), std::string("\x31\x30\x0d\x30", 4));
  EXPECT_EQ(start.program.colours.TextColour, 10);
  EXPECT_EQ(start.program.colours.BackgroundColour, 0);
  EXPECT_EQ(RowText(start.console, 1), std::string(80, ' '));  // nothing drawn
}

TEST(LoadColourSettings, LeavesNoFileOpen) {
  TempDir dir;
  const int before = test_support::OpenDescriptors();
  Start start(dir.path());
  start.Load();  // creates, writes, closes, reads, closes
  start.Load();  // reads, closes
  EXPECT_EQ(test_support::OpenDescriptors(), before);
  EXPECT_TRUE(std::filesystem::remove(dir.path() / "szin.txt"));
}

std::string Report(const Start& start) { return RowText(start.console, 1).substr(0, 31); }

TEST(LoadColourSettings, FailuresStopTheProgramBeforeAnythingIsDrawn) {
  {
    TempDir dir;  // no dictionary directory: the create fails
    Start start(dir.path() / "szotar" / "nemet");
    EXPECT_EQ(start.Load(), 3);
    EXPECT_EQ(Report(start), "Runtime error 003 at 0001:0010.");
  }
  {
    TempDir dir;  // the path runs through a file
    WriteBytes(dir.path() / "szotar", "a file");
    Start start(dir.path() / "szotar" / "nemet");
    EXPECT_EQ(start.Load(), 3);
    EXPECT_EQ(Report(start), "Runtime error 003 at 0001:0010.");
  }
  {
    TempDir dir;  // a directory where the file should be
    std::filesystem::create_directory(dir.path() / "szin.txt");
    Start start(dir.path());
    EXPECT_EQ(start.Load(), 5);
    EXPECT_EQ(Report(start), "Runtime error 005 at 0001:0010.");
  }
  {
    TempDir dir;  // no free handle: the first open fails silently, the create does not
    Start start(dir.path());
    const auto status = test_support::WithoutFreeHandle([&] { return start.Load(); });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(Report(start), "Runtime error 004 at 0001:0010.");
  }
}

// A write that the device refuses: a tiny file system filled to the brim, in
// a mount namespace of this test's own (needs root; skipped elsewhere).
TEST(LoadColourSettings, AFullDeviceGivesADiskWriteError) {
  TempDir dir;
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  {
    const int fd = ::open((dir.path() / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  Start start(dir.path());
  const auto status = start.Load();
  ::umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(status, 101);
  EXPECT_EQ(Report(start), "Runtime error 101 at 0001:0011.");
}

TEST(WriteColourSettings, WritesTheNumbersAndACarriageReturn) {
  EXPECT_EQ(ColourSettingsText(ColourSettings{}), "10\r0");
  EXPECT_EQ(ColourSettingsText(ColourSettings{15, 7}), "15\r7");
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  const int error = WriteColourSettings(full, ColourSettings{});
  ::close(full);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(DosErrorNumber(error, "/dev/full", true), kDiskWriteError);
}

}  // namespace
}  // namespace szotar
