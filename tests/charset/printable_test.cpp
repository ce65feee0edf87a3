#include "charset/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace szotar {
namespace {

TEST(Printable, EscapesWhatCouldActOnATerminal) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain --root", "plain --root"},
      {"német szótár ő ű", "német szótár ő ű"},
      {"\x1b]0;pwned\a", "\\e]0;pwned\\a"},
      {"a\tb\nc\rd\be", "a\\tb\\nc\\rd\\be"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7F"},
      {"c1 \xC2\x9B"
       "31m",
       "c1 \\xC2\\x9B31m"},  // CSI as a C1 control
      {"nbsp\xC2\xA0ok", "nbsp\xC2\xA0ok"},
      {"bad \xFF\xC3", "bad \\xFF\\xC3"},
      {"over-long \xC1\xA7", "over-long \\xC1\\xA7"},
      {"back\\slash", "back\\\\slash"},
      // Format characters, which hide or turn around what follows.
      {"evil\u202Etxt.exe", "evil\\u202Etxt.exe"},
      {"\uFEFFbom", "\\uFEFFbom"},
      {"zero\u200Bwidth soft\u00ADhyphen", "zero\\u200Bwidth soft\\u00ADhyphen"},
      {"tag \U000E0041", "tag \\uE0041"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

TEST(Printable, AnExcerptKeepsTheFirstEightyCharacters) {
  const std::string eighty(80, 'x');
  const struct {
    std::string text, excerpt;
  } cases[] = {
      {"short", "short"},
      {eighty, eighty},
      {eighty + "y", eighty + "..."},
      {std::string(79, 'x') + "őő", std::string(79, 'x') + "ő..."},  // whole characters
      {std::string(50 * 1000 * 1000, 'h'), std::string(80, 'h') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.text), c.excerpt) << c.excerpt.size();
}

}  // namespace
}  // namespace szotar
