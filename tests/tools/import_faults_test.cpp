// What an import must not do to the files around the dictionary, and the
// sources it must not try to read.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "files/colour_settings.h"
#include "files/dictionary_lock.h"
#include "tools/import_fixture.h"

namespace szotar::import {
namespace {

using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The PID of a process that has ended.
pid_t DeadProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(ImportCommand, AColourSaveMadeDuringTheImportIsKept) {
  ASSERT_EQ(Import({Source("old.txt", "alt\trégi\n")}).status, kImported);
  WriteBytes(Nemet() / "szin.txt", "12\r0");
  WriteBytes(Nemet() / "notes" / "mine.txt", "my own");
  bool folder_locked = false;
  const Outcome run = Run({"--root", Root().string(), Source("new.txt", "neu\túj\n")}, "", nullptr,
                          [&](SwapStep step, int file) {
                            // A save as the colour screen makes it, while the
                            // new files are written.
                            if (step == SwapStep::kFileWritten && file == 51)
                              SaveColourSettingsFile(Nemet(), {14, 1}, true);
                            // While szin.txt is carried over, a save waits.
                            if (step == SwapStep::kCarried) {
                              auto other = DictionaryLock::Open(Nemet(), false);
                              folder_locked =
                                  other && !other->Lock(DictionaryLock::Part::kFolder, false, true);
                            }
                          });
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_TRUE(folder_locked);
  EXPECT_EQ(ReadBytes(Nemet() / "szin.txt"), "14\r1") << "the save made while importing";
  EXPECT_EQ(ReadBytes(Nemet() / "notes" / "mine.txt"), "my own");
  EXPECT_EQ(ReadBytes(Nemet() / "n01.txt"), "neu  \xA3j\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "a01.txt"), "");
  EXPECT_EQ(NamesIn(Root() / "szotar"),
            (std::set<std::string>{"nemet", "nemet.previous", "nemet.lock"}));
  EXPECT_EQ(ReadBytes(Root() / "szotar" / "nemet.previous" / "a01.txt"), "alt  r\x82gi\r\n");
}

TEST_F(ImportCommand, ADictionaryFolderThatIsALinkStaysOneAndKeepsItsMode) {
  const fs::path elsewhere = scratch_.path() / "elsewhere" / "words";
  fs::create_directories(elsewhere);
  ASSERT_EQ(chmod(elsewhere.c_str(), 0750), 0);
  WriteBytes(elsewhere / "szin.txt", "12\r0");
  fs::create_directories(Root() / "szotar");
  fs::create_directory_symlink(elsewhere, Nemet());

  for (const char* source : {"alt\trégi\n", "neu\túj\n"}) {
    const Outcome run = Import({Source("s.txt", source)});
    ASSERT_EQ(run.status, kImported) << run.err;
    EXPECT_TRUE(fs::is_symlink(Nemet()));
    EXPECT_EQ(fs::read_symlink(Nemet()), elsewhere);
    struct stat info {};
    ASSERT_EQ(stat(elsewhere.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(ReadBytes(elsewhere / "szin.txt"), "12\r0");
    EXPECT_EQ(NamesIn(Root() / "szotar"), (std::set<std::string>{"nemet"}));
    EXPECT_EQ(NamesIn(elsewhere.parent_path()),
              (std::set<std::string>{"words", "words.previous", "words.lock"}));
  }
  EXPECT_EQ(ReadBytes(elsewhere / "n01.txt"), "neu  \xA3j\r\n");
  EXPECT_EQ(ReadBytes(elsewhere / "a01.txt"), "");
}

// A file keeps its permissions across an import, but never a set-id bit.
TEST_F(ImportCommand, AFileKeepsItsPermissionsButNoSetIdBit) {
  ASSERT_EQ(Import({Source("s.txt", "alt\trégi\n")}).status, kImported);
  ASSERT_EQ(chmod((Nemet() / "a01.txt").c_str(), 06740), 0);
  ASSERT_EQ(chmod((Nemet() / "n01.txt").c_str(), 0640), 0);
  ASSERT_EQ(Import({Source("s.txt", "neu\túj\n")}).status, kImported);
  struct stat info {};
  ASSERT_EQ(stat((Nemet() / "a01.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0740u);
  ASSERT_EQ(stat((Nemet() / "n01.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ImportCommand, RemovesTheStagingFoldersOfImportsThatDied) {
  const pid_t dead = DeadProcess();
  const std::string dead_new = "nemet.new-" + std::to_string(dead) + "-0";
  const std::string dead_old = "nemet.old-" + std::to_string(dead) + "-3";
  const std::string alive = "nemet.new-" + std::to_string(getppid()) + "-0";
  for (const std::string& name : {dead_new, dead_old, alive, std::string("nemet.new-backup")})
    WriteBytes(Root() / "szotar" / name / "a01.txt", "x");
  ASSERT_EQ(Import({Source("s.txt", "neu\túj\n")}).status, kImported);
  EXPECT_EQ(NamesIn(Root() / "szotar"),
            (std::set<std::string>{"nemet", "nemet.lock", alive, "nemet.new-backup"}))
      << "only the folders of processes that are gone";
}

TEST_F(ImportCommand, RefusesSourcesThatAreNotRegularFiles) {
  const fs::path fifo = scratch_.path() / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto good = Source("good.txt", "neu\túj\n");
  for (const std::string& bad : {std::string("/dev/zero"), fifo.string(), scratch_.path().string(),
                                 (scratch_.path() / "none.txt").string()}) {
    const Outcome run = Import({good, bad});
    EXPECT_EQ(run.status, kRefused) << bad;
    EXPECT_NE(run.err.find("cannot read " + bad), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Root())) << bad;
  }
}

TEST_F(ImportCommand, NamesTheFileBesideTheSourceThatCannotBeRead) {
  const std::string index = "word\tA\tF\n";  // an article of 5 bytes at offset 0
  const auto dir = [&](const char* name) { return (scratch_.path() / name).string(); };
  // dictd: the data file a FIFO, a device, missing; the index
  // missing when the data file is named.
  Source("fifo/d.index", index);
  ASSERT_EQ(mkfifo((dir("fifo") + "/d.dict").c_str(), 0600), 0);
  Source("device/d.index", index);
  fs::create_symlink("/dev/zero", dir("device") + "/d.dict");
  Source("missing/d.index", index);
  Source("no-index/d.dict", "Wort\nszó\n");
  // StarDict: the .idx missing or cut short.
  const std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\n";
  Source("no-idx/s.ifo", ifo);
  Source("cut-idx/s.ifo", ifo);
  Source("cut-idx/s.idx", std::string("Wort\0\0\0", 7));
  Source("cut-idx/s.dict", "szó");
  const struct {
    std::string source, message;
  } cases[] = {
      {dir("fifo") + "/d.index", dir("fifo") + "/d.dict: it is not a regular file"},
      {dir("device") + "/d.index", dir("device") + "/d.dict: it is not a regular file"},
      {dir("missing") + "/d.index", dir("missing") + "/d.dict: No such file or directory"},
      {dir("no-index") + "/d.dict", dir("no-index") + "/d.index: No such file or directory"},
      {dir("no-idx") + "/s.ifo", dir("no-idx") + "/s.idx.gz: No such file or directory"},
      {dir("cut-idx") + "/s.ifo", dir("cut-idx") + "/s.idx: entry 1 is cut short"},
  };
  for (const auto& c : cases) {
    const Outcome run = Import({c.source});
    EXPECT_EQ(run.status, kRefused) << c.source;
    EXPECT_NE(run.err.find("szotar-import: cannot read " + c.message + "; nothing written\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Root())) << c.source;
  }
}

TEST_F(ImportCommand, StopsAtALineNoSourceHolds) {
  // What standard input gives when it is /dev/zero: no line end ever.
  const Outcome run = Run({"--root", Root().string(), "-"}, std::string(200000, '\0'));
  EXPECT_EQ(run.status, kRefused);
  EXPECT_NE(run.err.find("cannot read (standard input): line 1 is longer than"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Root()));
}

}  // namespace
}  // namespace szotar::import
