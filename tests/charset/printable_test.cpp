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
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace szotar
