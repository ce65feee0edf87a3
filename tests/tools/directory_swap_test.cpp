// Putting a new dictionary in place: all of its files or none, whatever
// kills the import and wherever; the files beside them carried over; the
// old folder kept for --undo.
#include "import/directory_swap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <new>
#include <set>

#include "dictionary/dictionary.h"
#include "support/temp_dir.h"

namespace szotar::import {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::WriteBytes;

std::array<std::string, 52> Contents(const std::string& prefix) {
  std::array<std::string, 52> files;
  for (int i = 0; i < kDictionaryFiles; ++i) files[i] = prefix + std::to_string(i) + "\r\n";
  return files;
}

// "old", "new" or "mixed": which set of files the folder holds.
std::string WhichSet(const fs::path& dir) {
  std::set<std::string> sets;
  for (int i = 0; i < kDictionaryFiles; ++i) {
    const std::string bytes = ReadBytes(dir / DictionaryFileName(i));
    sets.insert(bytes == Contents("old ")[i]   ? "old"
                : bytes == Contents("new ")[i] ? "new"
                                               : "other");
  }
  return sets.size() == 1 ? *sets.begin() : "mixed";
}

std::optional<std::string> Replace(const fs::path& dir, const std::array<std::string, 52>& files,
                                   const SwapHook& at_step = {}) {
  fs::create_directories(ResolvedDictionaryDirectory(dir).parent_path());
  auto lock = DictionaryLock::Open(dir, true);
  if (!lock || !lock->Lock(DictionaryLock::Part::kImport, true)) return "no lock";
  return ReplaceDictionaryFiles(dir, files, *lock, at_step);
}

// The old dictionary with the user's colours and a folder of their own.
struct OldDictionary {
  OldDictionary() {
    EXPECT_EQ(Replace(dir, Contents("old ")), std::nullopt);
    WriteBytes(dir / "szin.txt", "12\r0");
    WriteBytes(dir / "notes" / "mine.txt", "my own");
  }
  void ExpectUserFilesKept() const {
    EXPECT_EQ(ReadBytes(dir / "szin.txt"), "12\r0");
    EXPECT_EQ(ReadBytes(dir / "notes" / "mine.txt"), "my own");
  }
  const test_support::TempDir scratch;
  const fs::path dir = scratch.path() / "szotar" / "nemet";
};

constexpr int kSteps = kDictionaryFiles + 4;  // the folder, each file, szin.txt, the exchanges

// Runs the swap in a child that sends itself `signal` at hook call `at`.
int SwapInterruptedAt(const fs::path& dir, int signal, int at) {
  const pid_t child = fork();
  if (child == 0) {
    RemoveUnfinishedFolderOnSignals();
    int calls = 0;
    Replace(dir, Contents("new "), [&](SwapStep, int) {
      if (calls++ == at) ::raise(signal);
    });
    _exit(calls > at ? 10 : 0);  // the signal was held back to the end, or never sent
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(DirectorySwap, AKillAtAnyStepLeavesTheOldFilesOrTheNew) {
  for (int at = 0; at < kSteps; ++at) {
    const OldDictionary old;
    const int status = SwapInterruptedAt(old.dir, SIGKILL, at);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << at;
    const std::string set = WhichSet(old.dir);
    EXPECT_TRUE(set == "old" || set == "new") << "step " << at << ": " << set;
    // The new set is in place once the folders are exchanged.
    EXPECT_EQ(set, at >= kDictionaryFiles + 2 ? "new" : "old") << at;
    old.ExpectUserFilesKept();

    // The next import clears what the killed one left.
    ASSERT_EQ(Replace(old.dir, Contents("new ")), std::nullopt) << at;
    EXPECT_EQ(RemoveStaleStaging(old.dir), std::vector<std::string>{}) << at;
    EXPECT_EQ(NamesIn(old.scratch.path() / "szotar"),
              (std::set<std::string>{"nemet", "nemet.previous", "nemet.lock"}))
        << at;
    EXPECT_EQ(WhichSet(old.dir), "new");
    old.ExpectUserFilesKept();
  }
}

TEST(DirectorySwap, AnInterruptionRemovesTheUnfinishedFolderAndEndsByItsSignal) {
  const struct {
    int signal;
    std::vector<int> steps;
  } cases[] = {
      {SIGTERM, {}},  // every step
      {SIGHUP, {0, 1, kDictionaryFiles, kDictionaryFiles + 1, kDictionaryFiles + 2}},
      {SIGINT, {0, 30, kDictionaryFiles + 1, kDictionaryFiles + 3}},
  };
  for (const auto& c : cases) {
    std::vector<int> steps = c.steps;
    if (steps.empty())
      for (int at = 0; at < kSteps; ++at) steps.push_back(at);
    for (const int at : steps) {
      const OldDictionary old;
      const int status = SwapInterruptedAt(old.dir, c.signal, at);
      ASSERT_TRUE(WIFSIGNALED(status)) << c.signal << " " << at << " " << status;
      EXPECT_EQ(WTERMSIG(status), c.signal) << at;
      const std::string set = WhichSet(old.dir);
      // Once the files are written, the exchange goes through before the
      // signal is taken.
      EXPECT_EQ(set, at > kDictionaryFiles ? "new" : "old") << c.signal << " " << at;
      old.ExpectUserFilesKept();
      const std::set<std::string> after = NamesIn(old.scratch.path() / "szotar");
      EXPECT_EQ(after.count("nemet"), 1u);
      for (const std::string& name : after)
        EXPECT_TRUE(name == "nemet" || name == "nemet.lock" || name == "nemet.previous")
            << c.signal << " " << at << ": " << name << " left";
    }
  }
}

TEST(DirectorySwap, AnExceptionHalfWayLeavesTheOldFolderAndNoStaging) {
  for (const int last : {0, 10, 51}) {
    const OldDictionary old;
    EXPECT_THROW(Replace(old.dir, Contents("new "),
                         [last](SwapStep step, int file) {
                           if (step == SwapStep::kFileWritten && file == last)
                             throw std::bad_alloc();
                         }),
                 std::bad_alloc)
        << last;
    EXPECT_EQ(WhichSet(old.dir), "old");
    old.ExpectUserFilesKept();
    EXPECT_EQ(NamesIn(old.scratch.path() / "szotar"),
              (std::set<std::string>{"nemet", "nemet.lock"}));
  }
}

TEST(DirectorySwap, UndoGoesBackAndForthKeepingTheColours) {
  const OldDictionary old;
  ASSERT_EQ(Replace(old.dir, Contents("new ")), std::nullopt);
  EXPECT_EQ(WhichSet(old.dir), "new");
  EXPECT_EQ(WhichSet(old.scratch.path() / "szotar" / "nemet.previous"), "old");
  auto lock = DictionaryLock::Open(old.dir, true);
  ASSERT_TRUE(lock);
  for (const char* expected : {"old", "new", "old"}) {
    WriteBytes(old.dir / "szin.txt", std::string("14\r") + expected[0]);
    ASSERT_EQ(RestorePreviousDictionary(old.dir, *lock), std::nullopt);
    EXPECT_EQ(WhichSet(old.dir), expected);
    EXPECT_EQ(ReadBytes(old.dir / "szin.txt"), std::string("14\r") + expected[0])
        << "the colours of the moment";
    EXPECT_EQ(ReadBytes(old.dir / "notes" / "mine.txt"), "my own");
  }
}

TEST(DirectorySwap, UndoWithoutAnEarlierDictionaryIsRefused) {
  const test_support::TempDir scratch;
  const fs::path dir = scratch.path() / "nemet";
  ASSERT_EQ(Replace(dir, Contents("new ")), std::nullopt);
  auto lock = DictionaryLock::Open(dir, true);
  ASSERT_TRUE(lock);
  const auto failure = RestorePreviousDictionary(dir, *lock);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("nemet.previous: there is no earlier dictionary"), std::string::npos)
      << *failure;
  EXPECT_EQ(WhichSet(dir), "new");
}

TEST(DirectorySwap, ANewFileGetsAnOrdinaryModeLessTheUmask) {
  const test_support::TempDir scratch;
  const fs::path dir = scratch.path() / "nemet";
  const mode_t before = umask(027);
  const auto failure = Replace(dir, Contents("new "));
  umask(before);
  ASSERT_EQ(failure, std::nullopt);
  struct stat info {};
  ASSERT_EQ(stat((dir / "a01.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(DirectorySwap, RefusesWhatIsNoFileInADictionaryFilesPlace) {
  const test_support::TempDir scratch;
  WriteBytes(scratch.path() / "secret", "not yours");
  for (const std::string kind : {"folder", "link"}) {
    const OldDictionary old;
    const fs::path place = old.dir / "m01.txt";
    fs::remove(place);
    if (kind == "folder")
      WriteBytes(place / "inside.txt", "kept");
    else
      fs::create_symlink(scratch.path() / "secret", place);
    const auto failure = Replace(old.dir, Contents("new "));
    ASSERT_TRUE(failure) << kind;
    EXPECT_NE(failure->find(place.string() + ": a "), std::string::npos) << *failure;
    EXPECT_EQ(ReadBytes(old.dir / "a01.txt"), Contents("old ")[0]);
    if (kind == "folder") {
      EXPECT_EQ(ReadBytes(place / "inside.txt"), "kept");
    }
    EXPECT_EQ(ReadBytes(scratch.path() / "secret"), "not yours");
    EXPECT_EQ(NamesIn(old.scratch.path() / "szotar"),
              (std::set<std::string>{"nemet", "nemet.lock"}));
  }
}

// The PID of a process that has ended.
pid_t DeadProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(DirectorySwap, RemovesOnlyTheUsersOwnLeftOversThatHoldOnlyDictionaryFiles) {
  const test_support::TempDir scratch;
  const fs::path parent = scratch.path() / "szotar";
  WriteBytes(parent / "nemet" / "taken.txt", "the user's");
  const std::string dead = std::to_string(DeadProcess());
  const struct {
    std::string name;
    std::vector<std::string> files;
    bool removed;
  } cases[] = {
      {"nemet.new-" + dead + "-0", {"a01.txt", "z02.txt", "szin.txt"}, true},
      {"nemet.old-" + dead + "-3", {"b01.txt"}, true},
      {"nemet.new-" + dead + "-1", {}, true},
      // Killed as the user's entries moved over: they go back.
      {"nemet.new-" + dead + "-2", {"a01.txt", "notes/thesis.tex"}, true},
      {"nemet.new-" + dead + "-4", {"a01.txt", "taken.txt"}, false},
      {"nemet.new-" + std::to_string(getppid()) + "-0", {"a01.txt"}, false},  // still running
      {"nemet.new-backup", {"a01.txt"}, false},
      {"nemet.previous", {"a01.txt"}, false},
  };
  for (const auto& c : cases) {
    fs::create_directories(parent / c.name);
    for (const std::string& file : c.files) WriteBytes(parent / c.name / file, c.name);
  }
  const auto notes = RemoveStaleStaging(parent / "nemet");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(parent / c.name), !c.removed) << c.name;
  EXPECT_EQ(ReadBytes(parent / "nemet" / "notes" / "thesis.tex"), "nemet.new-" + dead + "-2");
  EXPECT_EQ(ReadBytes(parent / "nemet" / "taken.txt"), "the user's");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("nemet.new-" + dead + "-4 is left as it is"), std::string::npos)
      << notes[0];
}

// --undo moves the user's entries into the earlier folder just before the
// exchange; killed in that moment it leaves them there, and the next import,
// which replaces the earlier folder, first gives them back.
TEST(DirectorySwap, EntriesLeftInTheEarlierFolderByAKilledUndoGoBack) {
  OldDictionary old;
  EXPECT_EQ(Replace(old.dir, Contents("new ")), std::nullopt);
  const fs::path previous = old.dir.parent_path() / "nemet.previous";
  fs::rename(old.dir / "notes", previous / "notes");

  EXPECT_EQ(RemoveStaleStaging(old.dir), std::vector<std::string>{});
  EXPECT_EQ(Replace(old.dir, Contents("old ")), std::nullopt);
  EXPECT_EQ(WhichSet(old.dir), "old");
  EXPECT_EQ(WhichSet(previous), "new");
  old.ExpectUserFilesKept();
}

TEST(DirectorySwap, LeavesAnotherUsersLeftOverAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const test_support::TempDir scratch;
  const fs::path theirs = scratch.path() / ("nemet.new-" + std::to_string(DeadProcess()) + "-0");
  WriteBytes(theirs / "a01.txt", "theirs");
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  EXPECT_EQ(RemoveStaleStaging(scratch.path() / "nemet"), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(theirs / "a01.txt"), "theirs");
}

// A szin.txt that is no regular file (a link to the user's own colour file,
// a folder) cannot be copied: it is moved into the new folder as it is, by
// an import and by --undo, and a killed import gives it back.
TEST(DirectorySwap, AColourFileThatIsNoRegularFileMovesAlong) {
  const struct {
    const char* kind;
    std::function<void(const fs::path& szin, const fs::path& scratch)> make;
    std::function<bool(const fs::path& szin)> is_it;
  } cases[] = {
      {"a link",
       [](const fs::path& szin, const fs::path& scratch) {
         WriteBytes(scratch / "mine" / "colours", "14\r1");
         fs::remove(szin);
         fs::create_symlink(scratch / "mine" / "colours", szin);
       },
       [](const fs::path& szin) { return fs::is_symlink(szin) && ReadBytes(szin) == "14\r1"; }},
      {"a folder",
       [](const fs::path& szin, const fs::path&) {
         fs::remove(szin);
         WriteBytes(szin / "inside", "kept");
       },
       [](const fs::path& szin) { return ReadBytes(szin / "inside") == "kept"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    OldDictionary old;
    const fs::path szin = old.dir / "szin.txt";
    c.make(szin, old.scratch.path());
    ASSERT_EQ(Replace(old.dir, Contents("new ")), std::nullopt);
    EXPECT_TRUE(c.is_it(szin));
    // A copy of earlier colours there gives way to the colours of the moment.
    WriteBytes(old.dir.parent_path() / "nemet.previous" / "szin.txt", "7\r0");
    auto lock = DictionaryLock::Open(old.dir, true);
    ASSERT_TRUE(lock);
    ASSERT_EQ(RestorePreviousDictionary(old.dir, *lock), std::nullopt);
    EXPECT_EQ(WhichSet(old.dir), "old");
    EXPECT_TRUE(c.is_it(szin));

    // An import killed as it moved the entries over left it in its folder.
    const fs::path staging =
        old.dir.parent_path() / ("nemet.new-" + std::to_string(DeadProcess()) + "-0");
    WriteBytes(staging / "a01.txt", "new 0\r\n");
    fs::rename(szin, staging / "szin.txt");
    EXPECT_EQ(RemoveStaleStaging(old.dir), std::vector<std::string>{});
    EXPECT_TRUE(c.is_it(szin));
    EXPECT_FALSE(fs::exists(staging));
  }
}

TEST(DirectorySwap, AFolderThatIsALinkStaysOneAndTheExchangeHappensWhereItPoints) {
  const test_support::TempDir scratch;
  const fs::path real = scratch.path() / "elsewhere" / "words";
  ASSERT_EQ(Replace(real, Contents("old ")), std::nullopt);
  fs::create_directories(scratch.path() / "szotar");
  const fs::path link = scratch.path() / "szotar" / "nemet";
  fs::create_directory_symlink(real, link);
  ASSERT_EQ(Replace(link, Contents("new ")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(WhichSet(link), "new");
  EXPECT_EQ(NamesIn(scratch.path() / "szotar"), (std::set<std::string>{"nemet"}));
  EXPECT_EQ(NamesIn(real.parent_path()),
            (std::set<std::string>{"words", "words.previous", "words.lock"}));
}

}  // namespace
}  // namespace szotar::import
