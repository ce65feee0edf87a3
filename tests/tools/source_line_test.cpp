#include "import/source_line.h"

#include <gtest/gtest.h>

#include "charset/charset.h"

namespace szotar::import {
namespace {

TEST(SourceLine, SplitsAtATabOrTwoOrMoreBlanks) {
  const struct {
    const char* line;
    const char* german;
    const char* hungarian;
  } cases[] = {
      {"geben\tad & megad", "geben", "ad & megad"},
      {"geben  ad & megad", "geben", "ad & megad"},
      {"geben         ad & megad", "geben", "ad & megad"},
      {"geben\t\t  ad", "geben", "ad"},
      {"geben \tad", "geben", "ad"},
      {"abgeben s. +mit+D\tvmivel foglalkozik", "abgeben s. +mit+D", "vmivel foglalkozik"},
      {"// das dürfte so sein           meglehet //", "// das dürfte so sein", "meglehet //"},
      {"geben\tad  &  megad", "geben", "ad  &  megad"},
      {"geben\tad   \t\r", "geben", "ad"},
      {"  Einzug (r)\tbevonulás", "  Einzug (r)", "bevonulás"},
  };
  for (const auto& c : cases) {
    const ParsedLine parsed = ParseSourceLine(c.line);
    const auto* entry = std::get_if<SourceEntry>(&parsed);
    ASSERT_NE(entry, nullptr) << c.line;
    EXPECT_EQ(entry->german_utf8, c.german) << c.line;
    EXPECT_EQ(entry->hungarian_utf8, c.hungarian) << c.line;
  }
}

TEST(SourceLine, ConvertsBothPartsToCwi) {
  const ParsedLine parsed = ParseSourceLine("Äußerung (e)\tkijelentés & nyilatkozat");
  const auto& entry = std::get<SourceEntry>(parsed);
  EXPECT_EQ(entry.german_cwi,
            "\x8E"
            "u\xE1"
            "erung (e)");
  EXPECT_EQ(entry.hungarian_cwi, "kijelent\x82s & nyilatkozat");
  const ParsedLine accented = ParseSourceLine("Glück (s)\tszerencse ő ű Ő Ű");
  EXPECT_EQ(std::get<SourceEntry>(accented).hungarian_cwi, "szerencse \x93 \x96 \xA7 \x98");
}

TEST(SourceLine, BlankAndCommentLinesHoldNoEntry) {
  for (const char* line : {"", "   ", "\t", " \t ", "\r", "# Nouns", "#geben\tad", "  # note"})
    EXPECT_TRUE(std::holds_alternative<NoEntry>(ParseSourceLine(line))) << '"' << line << '"';
}

TEST(SourceLine, RefusesWithTheColumnOfTheFault) {
  const struct {
    const char* line;
    int column;
    const char* message;
  } cases[] = {
      {"geben", 6, "no Hungarian part"},
      {"geben ad", 9, "no Hungarian part"},
      {"geben\t  ", 6, "no Hungarian part"},
      {"\tad", 1, "no German part"},
      {"geben\tõ", 7, "\"õ\" (U+00F5) has no CWI-2 code"},
      {"Café–Bar (e)\tkávézó", 5, "\"–\" (U+2013) has no CWI-2 code"},
      {"Äußerung\t€", 10, "\"€\" (U+20AC) has no CWI-2 code"},
      {"geben\tad\tmegad", 9, "a TAB inside the Hungarian part"},
      {"ge\x01"
       "ben\tad",
       3, "the control character U+0001 has no CWI-2 code"},
      {"gé\xFF"
       "ben\tad",
       3, "not valid UTF-8"},
      {"ab\xC0\xA0"
       "geben\tad",
       3, "not valid UTF-8"},
      {"geben\tad \xE2\x82", 10, "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    const ParsedLine parsed = ParseSourceLine(c.line);
    const auto* fault = std::get_if<LineFault>(&parsed);
    ASSERT_NE(fault, nullptr) << c.line;
    EXPECT_EQ(fault->column, c.column) << c.line;
    EXPECT_NE(fault->message.find(c.message), std::string::npos)
        << c.line << " -> " << fault->message;
  }
}

}  // namespace
}  // namespace szotar::import
