// The colours in the user's own colour folder, which is not the
// dictionary's: where it cannot be written the program goes on, on the
// default colours, and says why once it ends; beside a dictionary a
// failure still stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/program_exit.h"
#include "screens/presentation/colour_screen.h"
#include "screens/run_program.h"
#include "support/headless_device.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;

class ColourFolder : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  HeadlessDevice device;
  Console console{device};
  // A colour folder under a plain file: nothing can be made in it.
  const fs::path blocked = dir.path() / "file" / "szotar";
  void SetUp() override { WriteBytes(dir.path() / "file", ""); }
};

TEST_F(ColourFolder, OneThatCannotBeWrittenGivesTheDefaultsForTheRun) {
  Program program{console, dir.path() / "nemet", blocked};
  program.Colours = {14, 1};
  LoadColourSettings(program);
  EXPECT_EQ(program.Colours.TextColour, ColourSettings{}.TextColour);
  EXPECT_EQ(program.Colours.BackgroundColour, ColourSettings{}.BackgroundColour);
  EXPECT_EQ(program.ColoursNotKept,
            "szotar: " + (blocked / "szin.txt").string() + ": Not a directory");
  // The colour screen's choice holds for the run, and nothing is saved.
  program.Colours = {12, 3};
  SaveColourSettings(program);
  EXPECT_EQ(program.Colours.TextColour, 12);
  EXPECT_EQ(program.ColoursNotKept,
            "szotar: " + (blocked / "szin.txt").string() + ": Not a directory");
}

TEST_F(ColourFolder, ASaveThatFailsThereIsNotAStop) {
  const fs::path own = dir.path() / "config";
  WriteBytes(own / "szin.txt", "14\r1");
  Program program{console, dir.path() / "nemet", own};
  LoadColourSettings(program);
  EXPECT_EQ(program.Colours.TextColour, 14);
  EXPECT_EQ(program.ColoursNotKept, "");
  // The folder goes, a file takes its name: the save cannot be made.
  fs::remove_all(own);
  WriteBytes(own, "");
  program.Colours = {12, 3};
  SaveColourSettings(program);
  EXPECT_NE(program.ColoursNotKept.find(own.string()), std::string::npos) << program.ColoursNotKept;
  EXPECT_EQ(ReadBytes(own), "");
}

TEST_F(ColourFolder, FolderThatCouldNotBeMadeIsNotTouched) {
  const fs::path own = dir.path() / "config";
  WriteBytes(own / "szin.txt", "14\r1");
  Program program{console, dir.path() / "nemet", own};
  program.ColoursNotKept = "szotar: " + own.string() + ": Permission denied";
  LoadColourSettings(program);
  EXPECT_EQ(program.Colours.TextColour, ColourSettings{}.TextColour);
  SaveColourSettings(program);
  EXPECT_EQ(ReadBytes(own / "szin.txt"), "14\r1");
}

// Beside the dictionary (a named root, or a dictionary of its own) the
// start-up error is what it always was.
TEST_F(ColourFolder, BesideTheDictionaryAFailureStillStops) {
  Program program{console, blocked};
  try {
    LoadColourSettings(program);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
    EXPECT_TRUE(exit.message.starts_with("Runtime error 003 at 0001:0010.\n")) << exit.message;
  }
  EXPECT_EQ(program.ColoursNotKept, "");
}

}  // namespace
}  // namespace szotar
