#include "files/colour_temporary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "console/program_exit.h"
#include "screens/run_program.h"
#include "support/bounded_child.h"
#include "support/headless_device.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::NamesIn;
using test_support::TempDir;

TEST(IsColourTemporaryName, KnowsBothNamesAndNothingElse) {
  const struct {
    const char* name;
    bool temporary;
    std::optional<pid_t> pid;
  } cases[] = {
      {"szin.txt.4711.aZ09xY", true, 4711},
      {"szin.txt.aZ09xY", true, std::nullopt},  // as earlier versions named them
      {"szin.txt.1.AAAAAA", true, 1},
      {"szin.txt", false, std::nullopt},
      {"szin.txt.", false, std::nullopt},
      {"szin.txt.bak", false, std::nullopt},
      {"szin.txt.aZ09x", false, std::nullopt},
      {"szin.txt.aZ09xYz", false, std::nullopt},
      {"szin.txt.aZ-9xY", false, std::nullopt},
      {"szin.txt.0.aZ09xY", false, std::nullopt},
      {"szin.txt.12x.aZ09xY", false, std::nullopt},
      {"szin.txt..aZ09xY", false, std::nullopt},
      {"szin.txt.99999999999.aZ09xY", false, std::nullopt},
      {"szin.txt.4711.aZ09x", false, std::nullopt},
      {"xszin.txt.aZ09xY", false, std::nullopt},
      {"szin_txt.aZ09xY", false, std::nullopt},
      {"a01.txt.aZ09xY", false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<pid_t> pid = -1;
    EXPECT_EQ(IsColourTemporaryName(c.name, &pid), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST(CreateColourTemporary, MakesANewLockedFileWithTheModeLessTheUmask) {
  TempDir dir;
  std::filesystem::path path;
  const mode_t saved = ::umask(027);
  const int fd = CreateColourTemporary(dir.path(), 0666, path);
  ::umask(saved);
  ASSERT_GE(fd, 0);
  std::optional<pid_t> pid;
  EXPECT_TRUE(IsColourTemporaryName(path.filename().string(), &pid)) << path;
  EXPECT_EQ(pid, ::getpid());
  EXPECT_EQ(path.parent_path(), dir.path());
  struct stat info {};
  ASSERT_EQ(::fstat(fd, &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Someone else's look at it finds it locked.
  const int other = ::open(path.c_str(), O_RDONLY);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(fd);
}

// A process id that was in use a moment ago and is gone now.
pid_t DeadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void MakeOld(const std::filesystem::path& path) {
  const auto then = std::chrono::system_clock::now() - std::chrono::minutes(2);
  const timespec times[2] = {
      {std::chrono::system_clock::to_time_t(then), 0},
      {std::chrono::system_clock::to_time_t(then), 0},
  };
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Start-up removes what a killed save left behind, and nothing else.
TEST(RemoveStaleColourTemporaries, RemovesOnlyTemporariesLeftOver) {
  TempDir dir;
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(::getpid());
  const struct {
    std::string name;
    std::string bytes;
    bool old;
    bool removed;
  } files[] = {
      {"szin.txt.aB3dE9", "10\r0", true, true},  // an earlier version's, a minute old
      {"szin.txt.fG5hI1", "", true, true},       // killed before the write
      {"szin.txt." + alive + ".uV9wX0", "1", true, true},
      {"szin.txt." + dead + ".jK7lM2", "10\r", false, true},     // its process is gone
      {"szin.txt.nO1pQ3", "10\r0", false, false},                // could still be written
      {"szin.txt." + alive + ".rS5tU7", "10\r0", false, false},  // its process is alive
      {"szin.txt.yZ1aB2", "my own notes", true, false},          // not a colour pair
      {"szin.txt.cD3eF4", "10\r0\r\n", true, false},
      {"szin.txt.gH5iJ6", std::string(12, '1'), true, false},
      {"szin.txt.bak", "10\r0", true, false},
      {"szin.txt", "14\r1", true, false},
  };
  for (const auto& f : files) {
    dir.Write(f.name, f.bytes);
    if (f.old) MakeOld(dir.path() / f.name);
  }
  // A link, a directory and a FIFO of the name, and one in use, all old.
  dir.Write("outside.txt", "1\r2");
  std::filesystem::create_symlink(dir.path() / "outside.txt", dir.path() / "szin.txt.kL7mN8");
  std::filesystem::create_directory(dir.path() / "szin.txt.oP9qR0");
  ::mkfifo((dir.path() / "szin.txt.sT1uV2").c_str(), 0644);
  dir.Write("szin.txt." + dead + ".wX3yZ4", "10\r0");
  const int in_use = ::open((dir.path() / ("szin.txt." + dead + ".wX3yZ4")).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(in_use, LOCK_EX), 0);
  for (const char* name : {"outside.txt", "szin.txt.kL7mN8", "szin.txt.oP9qR0", "szin.txt.sT1uV2"})
    MakeOld(dir.path() / name);
  MakeOld(dir.path() / ("szin.txt." + dead + ".wX3yZ4"));

  std::set<std::string> expected{"outside.txt", "szin.txt.kL7mN8", "szin.txt.oP9qR0",
                                 "szin.txt.sT1uV2", "szin.txt." + dead + ".wX3yZ4"};
  for (const auto& f : files)
    if (!f.removed) expected.insert(f.name);

  // At start-up, through the program's own start.
  const auto answer = test_support::InChildWithin(5, [&] {
    HeadlessDevice device;
    Console console(device);
    Program program(console, dir.path());
    try {
      LoadColourSettings(program);
    } catch (const ProgramExit& exit) {
      return exit.message;
    }
    return std::to_string(program.Colours.TextColour);
  });
  ::close(in_use);
  EXPECT_EQ(answer, "14") << "start-up did not end, or failed";
  EXPECT_EQ(NamesIn(dir.path()), expected);
  EXPECT_EQ(dir.Read("outside.txt"), "1\r2");
}

// Someone else's file of the name is not this program's to remove.
TEST(RemoveStaleColourTemporaries, LeavesOtherUsersFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TempDir dir;
  dir.Write("szin.txt.aB3dE9", "10\r0");
  ASSERT_EQ(::chown((dir.path() / "szin.txt.aB3dE9").c_str(), 65534, 65534), 0);
  MakeOld(dir.path() / "szin.txt.aB3dE9");
  RemoveStaleColourTemporaries(dir.path());
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"szin.txt.aB3dE9"});
}

}  // namespace
}  // namespace szotar
