#include "screens/search/dialogues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Harness;
using test_support::Picture;
using test_support::SamePicture;
using test_support::Times;

constexpr std::int64_t kAnswerAt = 20'000;

// Whatever a dialogue is drawn over: every row its own letter, in colour 3.
Picture LetterScreen(int background) {
  Picture p(3, background);
  for (int row = 1; row <= 24; ++row)
    p.Text(1, row, 3, std::string(80, static_cast<char>('A' + row - 1)));
  p.Blank(1, 25, 80, 25, 7, 0);  // never drawn on
  return p;
}
void ShowLetters(Harness& h) {
  h.console.SetBackground(h.program.Colours.BackgroundColour);
  h.console.SetTextColour(3);
  for (int row = 1; row <= 24; ++row) {
    h.console.MoveCursor(1, row);
    h.console.WriteText(std::string(80, static_cast<char>('A' + row - 1)));
  }
}

// A key as the keyboard gives it: a character, or an extended key's scan code.
struct Key {
  bool extended;
  std::uint8_t code;
};
void Press(Harness& h, std::int64_t at_ms, Key key) {
  if (key.extended)
    h.device.Press(at_ms, key.code);
  else
    h.device.TypeCode(at_ms, key.code);
}

const struct AnswerCase {
  const char* name;
  std::vector<Key> keys;  // the last one answers
  char answer;
} kAnswerCases[] = {
    {"i", {{false, 'i'}}, 'I'},
    {"I", {{false, 'I'}}, 'I'},
    {"n", {{false, 'n'}}, 'N'},
    {"N", {{false, 'N'}}, 'N'},
    {"PgUp (73)", {{true, scan::kPgUp}}, 'I'},
    {"Alt+F2 (105)", {{true, 105}}, 'I'},
    {"Alt+F7 (110)", {{true, 110}}, 'N'},
    {"ignored keys, then n",
     {{false, 27},
      {false, 13},
      {false, '5'},
      {false, 'j'},
      {false, 'y'},
      {true, scan::kF1},
      {true, scan::kEnd},
      {false, 'n'}},
     'N'},
    {"ignored keys, then I", {{false, 'x'}, {true, scan::kPgDn}, {false, ' '}, {false, 'I'}}, 'I'},
};

// Types every key but the last well before the answer, so that a key taken
// for an answer too early shows as a curtain that started too soon.
void TypeAnswer(Harness& h, const AnswerCase& c) {
  for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
    Press(h, kAnswerAt - 5000 + static_cast<std::int64_t>(i) * 100, c.keys[i]);
  Press(h, kAnswerAt, c.keys.back());
}

TEST(ContinueDialogue, ErasesRow3WaitsThenAsksOnRow3) {
  Harness h({10, 1});
  ShowLetters(h);
  h.device.Type(kAnswerAt, "i");
  ContinueDialogue(h.program);

  Picture waiting = LetterScreen(1);
  waiting.Fill(2, 3, 54, 3, "█", 1);
  EXPECT_TRUE(SamePicture(h.ShownAt(0).grid, waiting));
  Picture asking = waiting;
  asking.Text(5, 3, 7, "DOLGOZUNK MÉG (I/N) ?...");
  EXPECT_TRUE(SamePicture(h.ShownAt(kAnswerAt - 1).grid, asking));
  EXPECT_EQ(h.ShownAt(kAnswerAt - 1).at_ms, 1500);
  EXPECT_EQ(h.device.Delays(), Times({{1, 1500}, {11, 50}}));
}

TEST(ContinueDialogue, AnswersLeadOnAfterTheCollapse) {
  for (const auto& c : kAnswerCases) {
    Harness h({10, 1});
    ShowLetters(h);
    TypeAnswer(h, c);
    const ScreenId next = ContinueDialogue(h.program);
    EXPECT_EQ(next, c.answer == 'I' ? ScreenId::kSearch : ScreenId::kQuit) << c.name;
    EXPECT_EQ(h.device.Now(), kAnswerAt + 11 * 50) << c.name;
    if (c.answer == 'N') {
      EXPECT_TRUE(SamePicture(h.console.grid(), Picture(10, 1))) << c.name;
    } else {
      // Collapsed, not cleared: rows 23 and 24 are left on rows 12 and 13.
      Picture collapsed(10, 1);
      collapsed.Text(1, 12, 3, std::string(80, 'W')).Text(1, 13, 3, std::string(80, 'X'));
      collapsed.Blank(1, 14, 80, 14, 7, 0);  // row 25, never drawn on
      EXPECT_TRUE(SamePicture(h.console.grid(), collapsed)) << c.name;
    }
  }
}

TEST(ContinueDialogue, KeysTypedDuringTheWaitAreKeptAndAnswer) {
  Harness h;
  ShowLetters(h);
  h.device.Type(700, "n");
  EXPECT_EQ(ContinueDialogue(h.program), ScreenId::kQuit);
  EXPECT_EQ(h.device.Delays(), Times({{1, 1500}, {11, 50}}));
  EXPECT_EQ(h.device.Now(), 1500 + 11 * 50);
  // The question was on screen when the collapse began (one row down by then).
  EXPECT_EQ(test_support::GridText(h.ShownAt(1500).grid, 5, 4, 24), "DOLGOZUNK MÉG (I/N) ?...");
}

TEST(ContinueDialogue, DoesNotDiscardKeysTypedAfterTheAnswer) {
  Harness h;
  h.device.Type(kAnswerAt, "ix");
  EXPECT_EQ(ContinueDialogue(h.program), ScreenId::kSearch);
  EXPECT_TRUE(h.console.KeyPressed());
  EXPECT_EQ(h.console.ReadKey(), 'x');
}

TEST(QuitDialogue, AsksInItsBoxWithItsShadow) {
  Harness h({14, 1});
  h.ClearInUserColours();
  h.device.Type(kAnswerAt, "n");
  QuitDialogue(h.program);
  Picture expected(14, 1);
  expected.Frame(25, 10, 55, 15, 14).Fill(26, 16, 57, 16, "▀", 14).Fill(57, 11, 57, 15, "█", 14);
  expected.Text(28, 12, 14, "Valóban ki akar lépni ?...").Text(28, 13, 14, "          (I/N)  ");
  EXPECT_TRUE(SamePicture(h.ShownAt(kAnswerAt - 1).grid, expected));
}

TEST(QuitDialogue, AnswersLeadOnThroughTheCurtain) {
  for (const auto& c : kAnswerCases) {
    Harness h({14, 1});
    h.ClearInUserColours();
    TypeAnswer(h, c);
    h.device.Type(kAnswerAt + 100, "zz");  // during the curtain: drained
    const ScreenId next = QuitDialogue(h.program);
    EXPECT_EQ(next, c.answer == 'N' ? ScreenId::kSearch : ScreenId::kFarewell) << c.name;
    EXPECT_EQ(h.device.Delays(), Times({{11, 50}})) << c.name;
    EXPECT_EQ(h.device.Now(), kAnswerAt + 11 * 50) << c.name;
    EXPECT_TRUE(SamePicture(h.console.grid(), Picture(14, 1))) << c.name;
    EXPECT_FALSE(h.console.KeyPressed()) << c.name;
  }
}

}  // namespace
}  // namespace szotar
