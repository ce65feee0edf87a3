#include "charset/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>

namespace szotar {
namespace {

TEST(Charset, HungarianLettersHaveTheirCwiCodes) {
  const struct {
    const char* utf8;
    int code;
  } cases[] = {{"Í", 141}, {"Á", 143}, {"ő", 147}, {"Ó", 149}, {"ű", 150}, {"Ú", 151},
               {"Ű", 152}, {"Ő", 167}, {"ß", 225}, {"á", 160}, {"é", 130}, {"í", 161},
               {"ó", 162}, {"ú", 163}, {"ö", 148}, {"ü", 129}, {"Ä", 142}, {"ä", 132},
               {"Ö", 153}, {"Ü", 154}, {"É", 144}, {"■", 254}, {"▀", 223}, {"█", 219},
               {"«", 174}, {"»", 175}, {"╔", 201}, {"═", 205}, {"~", 126}};
  for (const auto& c : cases) {
    const auto cwi = Utf8ToCwi(c.utf8);
    ASSERT_TRUE(cwi.has_value()) << c.utf8;
    ASSERT_EQ(cwi->size(), 1u) << c.utf8;
    EXPECT_EQ(static_cast<unsigned char>((*cwi)[0]), c.code) << c.utf8;
  }
}

TEST(Charset, CompileTimeLiteralMatchesRuntimeConversion) {
  constexpr std::string_view literal = "Kérem a keresendő magyar/német szót :   "_cwi;
  static_assert(literal.size() == 40);
  EXPECT_EQ(std::string(literal), *Utf8ToCwi("Kérem a keresendő magyar/német szót :   "));
}

TEST(Charset, EveryPrintableCodeRoundTrips) {
  for (int code = 32; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const auto back = Utf8ToCwi(CwiToUtf8(byte));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, byte) << code;
  }
}

TEST(Charset, ControlCodesAreDrawnAsCodePage437Pictures) {
  EXPECT_EQ(CwiToUtf8(std::string(1, '\x01')), "☺");
  EXPECT_EQ(CwiToUtf8(std::string(1, '\x07')), "•");
  EXPECT_EQ(CwiToUtf8(std::string(1, '\x1a')), "→");
  EXPECT_EQ(CwiToUtf8(std::string(1, '\x7f')), "⌂");
}

TEST(Charset, CharacterWithoutCodeIsRefusedWithItsOffset) {
  std::size_t offset = 99;
  EXPECT_FALSE(Utf8ToCwi("ab€c", &offset).has_value());
  EXPECT_EQ(offset, 2u);
  EXPECT_FALSE(Utf8ToCwi("\xff").has_value());  // not UTF-8 at all
}

// glibc's own CWI table is the independent reference. Where we draw a
// different glyph it is on purpose: code page 437's shape, which is what the
// CWI-2 screen font shows, in place of a lookalike (225 is the German ß that
// the dictionary uses, not Greek beta).
TEST(Charset, AgreesWithGlibcCwiExceptWhereChosen) {
  const std::map<int, std::string> chosen = {{159, "ƒ"}, {225, "ß"}, {230, "µ"}, {237, "φ"},
                                             {248, "°"}, {249, "∙"}, {250, "·"}};
  iconv_t cd = iconv_open("UTF-8", "CWI");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CWI table";
  for (int code = 32; code < 256; ++code) {
    if (code == 127 || code == 255) continue;  // glibc: DEL and a control code
    char in = static_cast<char>(code);
    char out[8] = {};
    char* inp = &in;
    char* outp = out;
    std::size_t inleft = 1, outleft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<std::size_t>(-1)) << code;
    const std::string glibc(out, sizeof out - outleft);
    const std::string ours = CwiToUtf8(std::string(1, static_cast<char>(code)));
    if (const auto it = chosen.find(code); it != chosen.end())
      EXPECT_EQ(ours, it->second) << code;
    else
      EXPECT_EQ(ours, glibc) << code;
  }
  iconv_close(cd);
}

}  // namespace
}  // namespace szotar
