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

TEST(IsColourTemporaryName, KnowsItsOwnNameAndNothingElse) {
  const struct {
    const char* name;
    bool temporary;
    std::optional<pid_t> pid;
  } cases[] = {
      {".szotar.4711.aZ09xY", true, 4711},
      {".szotar.1.AAAAAA", true, 1},
      // Names a user gives copies, and those of earlier versions.
      {"szin.txt.aZ09xY", false, std::nullopt},
      {"szin.txt.4711.aZ09xY", false, std::nullopt},
      {"szin.txt.backup", false, std::nullopt},
      {"szin.txt", false, std::nullopt},
      {".szotar.", false, std::nullopt},
      {".szotar.aZ09xY", false, std::nullopt},
      {".szotar.4711.aZ09x", false, std::nullopt},
      {".szotar.4711.aZ09xYz", false, std::nullopt},
      {".szotar.4711.aZ-9xY", false, std::nullopt},
      {".szotar.0.aZ09xY", false, std::nullopt},
      {".szotar.12x.aZ09xY", false, std::nullopt},
      {".szotar..aZ09xY", false, std::nullopt},
      {".szotar.99999999999.aZ09xY", false, std::nullopt},
      {"szotar.4711.aZ09xY", false, std::nullopt},
      {"x.szotar.4711.aZ09xY", false, std::nullopt},
      {".szotar-4711-aZ09xY", false, std::nullopt},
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
      {".szotar." + dead + ".aB3dE9", "10\r0", true, true},  // a minute old
      {".szotar." + dead + ".fG5hI1", "", true, true},       // killed before the write
      {".szotar." + alive + ".uV9wX0", "1", true, true},
      {".szotar." + dead + ".jK7lM2", "10\r", false, true},          // its process is gone
      {".szotar." + alive + ".rS5tU7", "10\r0", false, false},       // its process is alive
      {".szotar." + dead + ".yZ1aB2", "my own notes", true, false},  // not a colour pair
      {".szotar." + dead + ".cD3eF4", "10\r0\r\n", true, false},
      {".szotar." + dead + ".gH5iJ6", std::string(12, '1'), true, false},
      // The user's own copies, and the names of earlier versions.
      {"szin.txt.backup", "10\r0", true, false},
      {"szin.txt.aB3dE9", "10\r0", true, false},
      {"szin.txt." + dead + ".nO1pQ3", "10\r0", true, false},
      {"szin.txt.bak", "10\r0", true, false},
      {"szin.txt", "14\r1", true, false},
  };
  for (const auto& f : files) {
    dir.Write(f.name, f.bytes);
    if (f.old) MakeOld(dir.path() / f.name);
  }
  // A link, a directory and a FIFO of the name, and one in use, all old.
  dir.Write("outside.txt", "1\r2");
  const std::string link = ".szotar." + dead + ".kL7mN8", folder = ".szotar." + dead + ".oP9qR0",
                    fifo = ".szotar." + dead + ".sT1uV2", used = ".szotar." + dead + ".wX3yZ4";
  std::filesystem::create_symlink(dir.path() / "outside.txt", dir.path() / link);
  std::filesystem::create_directory(dir.path() / folder);
  ::mkfifo((dir.path() / fifo).c_str(), 0644);
  dir.Write(used, "10\r0");
  const int in_use = ::open((dir.path() / used).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(in_use, LOCK_EX), 0);
  for (const std::string& name : {std::string("outside.txt"), link, folder, fifo, used})
    MakeOld(dir.path() / name);

  std::set<std::string> expected{"outside.txt", link, folder, fifo, used};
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
  const std::string theirs = ".szotar." + std::to_string(DeadProcess()) + ".aB3dE9";
  dir.Write(theirs, "10\r0");
  ASSERT_EQ(::chown((dir.path() / theirs).c_str(), 65534, 65534), 0);
  MakeOld(dir.path() / theirs);
  RemoveStaleColourTemporaries(dir.path());
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{theirs});
}

}  // namespace
}  // namespace szotar
