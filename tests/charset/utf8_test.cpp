#include "charset/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/charset.h"

namespace szotar {
namespace {

// Each input decoded to the end: the characters, with U+FFFD for every
// malformed sequence, and where the first malformed one starts.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> decoded;
  std::size_t first_invalid;  // npos: all valid
};

constexpr std::size_t kAllValid = std::string_view::npos;
constexpr char32_t kBad = kReplacementCharacter;

TEST(Utf8, DecodesByRfc3629) {
  const DecodeCase cases[] = {
      {"ASCII", "ab", {U'a', U'b'}, kAllValid},
      {"two bytes", "\xC3\xA9", {U'é'}, kAllValid},
      {"three bytes", "\xE2\x82\xAC", {U'€'}, kAllValid},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, kAllValid},
      {"the highest scalar value", "\xF4\x8F\xBF\xBF", {0x10FFFF}, kAllValid},
      {"U+FFFD itself is a character", "\xEF\xBF\xBD", {0xFFFD}, kAllValid},
      {"over-long g (C1 A7)",
       "\xC1\xA7"
       "eben",
       {kBad, kBad, U'e', U'b', U'e', U'n'},
       0},
      {"over-long NUL (C0 80)", "\xC0\x80", {kBad, kBad}, 0},
      {"over-long three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}, 0},
      {"over-long four bytes", "\xF0\x80\x80\xAF", {kBad, kBad, kBad, kBad}, 0},
      {"lone high surrogate", "a\xED\xA0\x80", {U'a', kBad, kBad, kBad}, 1},
      {"lone low surrogate", "\xED\xBF\xBF", {kBad, kBad, kBad}, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}, 0},
      {"F5 and above never start a sequence", "\xF5\x80", {kBad, kBad}, 0},
      {"a stray continuation byte",
       "a\x80"
       "b",
       {U'a', kBad, U'b'},
       1},
      {"a sequence cut short by ASCII",
       "\xC3"
       "a",
       {kBad, U'a'},
       0},
      {"a three-byte sequence cut short: one replacement",
       "\xE2\x82"
       "a",
       {kBad, U'a'},
       0},
      {"a sequence cut short by the end", "x\xE2\x82", {U'x', kBad}, 1},
      {"FF", "\xFF", {kBad}, 0},
  };
  for (const auto& c : cases) {
    std::vector<char32_t> decoded;
    for (std::size_t pos = 0; pos < c.bytes.size();) decoded.push_back(DecodeUtf8(c.bytes, pos));
    EXPECT_EQ(decoded, c.decoded) << c.name;
    EXPECT_EQ(FirstInvalidUtf8(c.bytes), c.first_invalid) << c.name;
  }
}

TEST(Utf8, AnUnfinishedSequenceWaitsForMoreUnlessAtTheEnd) {
  EXPECT_EQ(TakeUtf8("\xE2\x82", /*at_end=*/false).length, 0u);
  EXPECT_EQ(TakeUtf8("\xE2\x82", /*at_end=*/true).length, 2u);
  // Bytes that can never start a valid sequence are refused at once.
  EXPECT_EQ(TakeUtf8("\xE0\x80", /*at_end=*/false).length, 1u);
  EXPECT_EQ(TakeUtf8("\xED\xA0", /*at_end=*/false).length, 1u);
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (const char32_t c : {U'a', U'é', U'ő', U'€', char32_t{0x1F600}, char32_t{0x10FFFF}}) {
    std::string bytes;
    AppendUtf8(bytes, c);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(bytes, pos), c);
    EXPECT_EQ(pos, bytes.size());
  }
}

TEST(Utf8, ConversionToCwiRefusesMalformedText) {
  std::size_t offset = 99;
  EXPECT_FALSE(Utf8ToCwi("\xC1\xA7"
                         "eben",
                         &offset)
                   .has_value());
  EXPECT_EQ(offset, 0u);
  EXPECT_FALSE(Utf8ToCwi("ge\xED\xA0\x80", &offset).has_value());
  EXPECT_EQ(offset, 2u);
}

}  // namespace
}  // namespace szotar
