// The result screen when the program was started with a learner's options:
// the same boxes, counters and rows, the highlight on what matched, the
// ranked order, the ld. step, and the nearest words' entries with their
// note instead of the not-found box.
#include "screens/search/learner_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/stemmer.h"
#include "screens/search/dialogues.h"
#include "screens/search/result_screen.h"
#include "support/result_picture.h"
#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Harness;
using test_support::Listed;
using test_support::ListRows;
using test_support::Picture;
using test_support::ResultPicture;
using test_support::SamePicture;

const Stemmer& Installed() {
  static const Stemmer stemmer = Stemmer::Load("");
  return stemmer;
}

TEST(LearnerResults, IgnoringCaseListsAsUsualWithTheMatchedTextWhite) {
  Harness h({14, 1});
  h.dictionary.Write("h01.txt", {"HAUS              ház (felirat)", "Haus (s)          ház",
                                 "Rathaus (s)       városháza"});
  h.program.Learner.match.ignore_case = true;
  h.EnterQuery("haus");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);
  Picture expected = ResultPicture(14, 1, "haus", 1, 3);
  ListRows(expected, 14,
           {{"HAUS              ház (felirat)", 1, "HAUS"},
            {"Haus (s)          ház", 1, "Haus"},
            {"Rathaus (s)       városháza", 4, "haus"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  // The usual 50 ms a hit, no bell.
  EXPECT_EQ(h.device.Delays(), std::vector<int>(3, 50));
  EXPECT_TRUE(h.device.Bells().empty());
}

TEST(LearnerResults, RanksTheQuerysOwnHitsBeforeItsStems) {
  Harness h;
  h.dictionary.Write("h01.txt", {"Hausarbeit (e)    házimunka", "Haus (s)          ház",
                                 "Häuserblock (r)   háztömb", "nach Hause         haza"});
  h.program.Learner.stems = &Installed();
  h.program.Rank = true;
  h.EnterQuery("Häuser");
  ResultScreen(h.program);
  // Häuserblock holds the query; Haus is its stem (a whole word, so not
  // Hausarbeit), as a headword first.
  Picture expected = ResultPicture(10, 0, "Häuser", 1, 2);
  ListRows(expected, 10,
           {{"Häuserblock (r)   háztömb", 1, "Häuser"}, {"Haus (s)          ház", 1, "Haus"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

TEST(LearnerResults, BringsTheLinesOfTheFormAnLdLinePointsTo) {
  Harness h;
  h.dictionary.Write("e01.txt", {"entging           ld. entgehen"});
  h.dictionary.Write("g01.txt", {"gehen             megy", "ging              ld. gehen"});
  h.program.Learner.stems = &Installed();
  h.EnterQuery("ging");
  ResultScreen(h.program);
  Picture expected = ResultPicture(10, 0, "ging", 1, 3);
  ListRows(expected, 10,
           {{"entging           ld. entgehen", 4, "ging"},
            {"gehen             megy", 1, "gehen"},
            {"ging              ld. gehen", 1, "ging"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

TEST(LearnerResults, ListsTheNearestWordsUnderANoteTheQuestionLeaves) {
  Harness h({10, 1});
  h.dictionary.Write("h01.txt", {"Hase (r)          nyúl", "Haus (s)          ház",
                                 "Hausarbeit (e)    házimunka"});
  h.program.Learner.fuzzy = true;
  h.EnterQuery("Hasu");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);
  Picture expected = ResultPicture(10, 1, "Hasu", 1, 2);
  expected.Text(5, 4, 7, " A LEGKÖZELEBBI SZAVAK BEJEGYZÉSEI ...");
  // Haus by its swapped pair before Hase; no not-found box, no bell.
  ListRows(expected, 10,
           {{"Haus (s)          ház", 1, "Haus"}, {"Hase (r)          nyúl", 1, "Hase"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  EXPECT_TRUE(h.device.Bells().empty());

  // The question after the search erases row 3 and leaves the note.
  h.device.Type(100'000, "i");
  ContinueDialogue(h.program);
  Picture asking = expected;
  asking.Fill(2, 3, 54, 3, "█", 1);
  asking.Text(5, 3, 7, "DOLGOZUNK MÉG (I/N) ?...");
  EXPECT_TRUE(SamePicture(h.ShownAt(99'999).grid, asking));
}

TEST(LearnerResults, WithNothingNearShowsTheNotFoundBox) {
  Harness h;
  h.dictionary.Write("h01.txt", {"Haus (s)          ház"});
  h.program.Learner.fuzzy = true;
  h.EnterQuery("Zebra");
  ResultScreen(h.program);
  const Picture expected = test_support::NotFoundPicture(10, 0, "Zebra", 10);
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  EXPECT_EQ(h.device.Bells().size(), 1u);
}

TEST(LearnerResults, AFullPageBreaksAsUsual) {
  Harness h;
  std::vector<std::string> lines;
  for (int i = 1; i <= 16; ++i) lines.push_back("Geben " + std::to_string(i) + "          ad");
  h.dictionary.Write("g01.txt", lines);
  h.program.Learner.match.ignore_case = true;
  h.device.Type(100'000, "\x1b");
  h.EnterQuery("geben");
  ResultScreen(h.program);
  Picture expected = ResultPicture(10, 0, "geben", 1, 15);
  std::vector<Listed> rows;
  for (int i = 1; i <= 15; ++i)
    rows.push_back({lines[static_cast<std::size_t>(i - 1)], 1, "Geben"});
  ListRows(expected, 10, rows);
  expected.Fill(5, 3, 51, 3, "█", 0);
  expected.Text(3, 3, 7, " KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !...");
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

}  // namespace
}  // namespace szotar
