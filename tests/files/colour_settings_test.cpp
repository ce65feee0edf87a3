#include "files/colour_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "console/program_exit.h"
#include "files/file_error.h"
#include "screens/run_program.h"
#include "support/bounded_child.h"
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
      EXPECT_EQ(start.program.Colours.TextColour, c.text) << c.name;
      EXPECT_EQ(start.program.Colours.BackgroundColour, c.background) << c.name;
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
  start.program.Colours = ColourSettings{3, 4};
  EXPECT_EQ(start.Load(), std::nullopt);
  EXPECT_EQ(ReadBytes(dir.path() / "szin.txt"), std::string("\x31\x30\x0d\x30", 4));
  EXPECT_EQ(start.program.Colours.TextColour, 10);
  EXPECT_EQ(start.program.Colours.BackgroundColour, 0);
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
  const auto names = test_support::NamesIn(dir.path());
  ::umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(status, 101);
  EXPECT_EQ(Report(start), "Runtime error 101 at 0001:0011.");
  // No empty szin.txt that would make every later start black on black.
  EXPECT_EQ(names, std::set<std::string>{"filler"});
}

// Past a file-size limit the write fails (the program ignores SIGXFSZ) after
// "10" went out: nothing of it may be left under the file's name.
TEST(LoadColourSettings, AFileSizeLimitLeavesNoColourFile) {
  TempDir dir;
  const auto answer = test_support::InChildWithin(5, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit two_bytes{2, 2};
    ::setrlimit(RLIMIT_FSIZE, &two_bytes);
    Start start(dir.path());
    const auto status = start.Load();
    return std::to_string(status.value_or(0)) + " " + Report(start);
  });
  EXPECT_EQ(answer, "101 Runtime error 101 at 0001:0011.");
  EXPECT_EQ(test_support::NamesIn(dir.path()), std::set<std::string>{});
}

// What start-up makes of something that is not a regular file in the colour
// file's place: access denied at once, the thing left as it is.
TEST(LoadColourSettings, AFifoOrADeviceIsRefusedAtOnce) {
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a link to /dev/null",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir.path() / "szin.txt";
    c.make(path);
    const auto type = std::filesystem::symlink_status(path).type();
    const auto answer = test_support::InChildWithin(5, [&] {
      Start start(dir.path());
      try {
        LoadColourSettings(start.program);
      } catch (const ProgramExit& exit) {
        return std::to_string(exit.status) + "|" + exit.message;
      }
      return std::string("no failure");
    });
    ASSERT_TRUE(answer.has_value()) << c.name << ": start-up did not end";
    EXPECT_EQ(*answer, "5|Runtime error 005 at 0001:0010.\nszotar: " + path.string() +
                           ": not a regular file")
        << c.name;
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << c.name;
    EXPECT_EQ(test_support::NamesIn(dir.path()), std::set<std::string>{"szin.txt"}) << c.name;
  }
}

// Start-up never creates or writes a file through a link: the new file is
// put beside, and never over a name that exists.
TEST(LoadColourSettings, NeverWritesThroughALink) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "elsewhere");
  std::filesystem::create_symlink(dir.path() / "elsewhere" / "target.txt", dir.path() / "szin.txt");
  Start start(dir.path());
  EXPECT_EQ(start.Load(), 2);
  EXPECT_EQ(Report(start), "Runtime error 002 at 0001:0010.");
  EXPECT_EQ(test_support::NamesIn(dir.path() / "elsewhere"), std::set<std::string>{});
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "szin.txt"));
  EXPECT_EQ(test_support::NamesIn(dir.path()), (std::set<std::string>{"elsewhere", "szin.txt"}));
}

// A link to a file of the user's that the user may write but not read: the
// first open fails, and the file must keep its contents. Run as an ordinary
// user (root reads every file).
TEST(LoadColourSettings, NeverEmptiesAUsersFileBehindALink) {
  TempDir dir;
  const auto own = dir.path() / "notes.txt";
  WriteBytes(own, "my notes");
  ::chmod(own.c_str(), 0200);
  std::filesystem::create_symlink(own, dir.path() / "szin.txt");
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  if (::chown(dir.path().c_str(), user, user) != 0 || ::chown(own.c_str(), user, user) != 0)
    GTEST_SKIP() << "cannot hand the folder to an ordinary user";
  const auto answer = test_support::InChildWithin(5, [&] {
    if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) return std::string("-");
    Start start(dir.path());
    const auto status = start.Load();
    return std::to_string(status.value_or(0)) + " " + Report(start);
  });
  ASSERT_NE(answer, "-") << "cannot become an ordinary user";
  EXPECT_EQ(answer, "5 Runtime error 005 at 0001:0010.");
  EXPECT_EQ(ReadBytes(own), "my notes");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "szin.txt"));
  EXPECT_EQ(test_support::NamesIn(dir.path()), (std::set<std::string>{"notes.txt", "szin.txt"}));
}

// A save gives the new file the old one's permission bits and no others,
// with the umask applying as for any new file; a link's target is left as
// it is.
TEST(SaveColourSettingsFile, KeepsOnlyThePermissionBits) {
  const struct {
    const char* name;
    int old_mode;  // -1: no file yet
    mode_t umask;
    bool through_link;
    mode_t mode;
  } cases[] = {
      {"set-user-ID and execute bits dropped", 04755, 022, false, 0644},
      {"a private file stays private", 0600, 022, false, 0600},
      {"the umask applies", 0666, 027, false, 0640},
      {"no file: an ordinary file's mode", -1, 022, false, 0644},
      {"through a link to a set-user-ID file", 04755, 022, true, 0644},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto linked = dir.path() / "elsewhere.txt";
    const auto path = dir.path() / "szin.txt";
    if (c.old_mode >= 0) {
      WriteBytes(c.through_link ? linked : path, "1\r2");
      ::chmod((c.through_link ? linked : path).c_str(), static_cast<mode_t>(c.old_mode));
      if (c.through_link) std::filesystem::create_symlink(linked, path);
    }
    const mode_t saved = ::umask(c.umask);
    SaveColourSettingsFile(dir.path(), ColourSettings{3, 4});
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << c.name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(ReadBytes(path), "3\r4") << c.name;
    if (c.through_link) {
      ASSERT_EQ(::stat(linked.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.old_mode)) << c.name;
      EXPECT_EQ(ReadBytes(linked), "1\r2") << c.name;
    }
  }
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
