// The result list's scan as the screens see it: a file failure reported at
// the cursor, in the colour of the last line read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "charset/charset.h"
#include "console/program_exit.h"
#include "dictionary/dictionary.h"
#include "screens/search/result_screen.h"
#include "support/dictionary_dir.h"
#include "support/headless_device.h"

namespace szotar {
namespace {

TEST(ScanForResults, ReportsAFailureAtTheCursorOverTheUnchangedScreen) {
  test_support::DictionaryDir fixture;
  fixture.WriteRaw("a01.txt", "x\r\n");
  fixture.Remove("b02.txt");
  HeadlessDevice device;
  Console console(device);
  Program program(console, fixture.dir());
  program.Query = "x";
  console.SetTextColour(14);
  console.MoveCursor(1, 1);
  console.WriteText("Eredmény"_cwi);
  console.MoveCursor(7, 20);
  console.SetTextColour(3);
  int hits = 0;
  try {
    ScanForResults(program, CapitaliseFirst(program.Query), [&](std::string_view) {
      ++hits;
      return ScanControl::kContinue;
    });
    FAIL() << "no failure reported";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 2);
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(TextAt(console, 1, 1, 8), "Eredmény");
  EXPECT_EQ(ColourOf(console, 1, 1, 8), 14);
  EXPECT_EQ(TextAt(console, 7, 20, 31), "Runtime error 002 at 0002:0020.");
  EXPECT_EQ(ColourOf(console, 7, 20, 31), 3);
  EXPECT_EQ(console.CursorRow(), 21);
  EXPECT_EQ(console.CursorColumn(), 1);
}

// The screens set the text colour before every line they read, so a report
// comes in the text colour when a line was read after the last hit, and in
// what the hit (or the screen before the scan) set otherwise.
TEST(ScanForResults, AReportTakesTheColourOfTheLastLineRead) {
  const struct {
    const char* a01;
    int colour;
  } cases[] = {
      {"geben    ad\r\nnehmen   vesz\r\n", 14},  // a line after the hit
      {"nehmen   vesz\r\ngeben    ad\r\n", 15},  // the hit was the last line
      {"nehmen   vesz\r\ngeben    ad", 15},      // the same without a line end
      {"geben    ad\r\n\r\n", 14},               // an empty line is a line
      {"nehmen   vesz\r\n", 14},                 // lines, no hit
      {"", 3},                                   // no line at all
  };
  for (const auto& c : cases) {
    test_support::DictionaryDir fixture;
    fixture.WriteRaw("a01.txt", c.a01);
    std::filesystem::remove(fixture.dir() / "m02.txt");
    HeadlessDevice device;
    Console console(device);
    Program program(console, fixture.dir());
    program.Colours = {14, 1};
    program.Query = "geben";
    console.SetTextColour(3);
    console.MoveCursor(1, 20);
    EXPECT_THROW(ScanForResults(program, CapitaliseFirst(program.Query),
                                [&](std::string_view) {
                                  console.SetTextColour(15);
                                  return ScanControl::kContinue;
                                }),
                 ProgramExit);
    EXPECT_EQ(ColourOf(console, 1, 20, 31), c.colour) << c.a01;
  }
}

}  // namespace
}  // namespace szotar
