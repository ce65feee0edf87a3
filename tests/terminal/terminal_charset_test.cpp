#include "terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "charset/charset.h"
#include "terminal/locale_codeset.h"

namespace szotar {
namespace {

// A VT100-style entry: the line-drawing set through ESC ( 0, with the
// characters the program uses.
TerminfoEntry WithLineDrawing() {
  TerminfoEntry entry;
  entry.found = true;
  entry.cursor_addressing = true;
  entry.line_drawing_on = "\x1b(0";
  entry.line_drawing_off = "\x1b(B";
  entry.line_drawing_pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  return entry;
}

TerminalCharset Charset(const char* codeset, const TerminfoEntry& entry = WithLineDrawing()) {
  std::string error;
  const auto charset = TerminalCharset::For(codeset, entry, &error);
  EXPECT_TRUE(charset.has_value()) << codeset << ": " << error;
  return charset.value_or(TerminalCharset());
}

std::uint8_t Code(std::string_view cwi) { return static_cast<std::uint8_t>(cwi[0]); }

struct GlyphCase {
  std::string_view cwi;  // one CWI-2 character
  std::string bytes;     // what the terminal is sent
  bool line_drawing = false;
  bool reverse = false;
};

void ExpectGlyphs(const TerminalCharset& charset, const char* set,
                  std::initializer_list<GlyphCase> cases) {
  for (const GlyphCase& c : cases) {
    const TerminalGlyph& glyph = charset.Glyph(Code(c.cwi));
    const std::string what = std::string(set) + ": " + CwiToUtf8(c.cwi);
    EXPECT_EQ(glyph.bytes, c.bytes) << what;
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << what;
    EXPECT_EQ(glyph.reverse, c.reverse) << what;
  }
}

TEST(TerminalCharsetTest, Latin2HasEveryHungarianAndGermanLetter) {
  const TerminalCharset latin2 = Charset("ISO-8859-2");
  EXPECT_FALSE(latin2.utf8());
  ExpectGlyphs(latin2, "ISO-8859-2",
               {{"ő"_cwi, "\xF5"},
                {"Ő"_cwi, "\xD5"},
                {"ű"_cwi, "\xFB"},
                {"Ű"_cwi, "\xDB"},
                {"é"_cwi, "\xE9"},
                {"á"_cwi, "\xE1"},
                {"ä"_cwi, "\xE4"},
                {"Ü"_cwi, "\xDC"},
                {"ß"_cwi, "\xDF"},
                {"a"_cwi, "a"},
                {"~"_cwi, "~"},
                // Not in the set: the nearest form.
                {"«"_cwi, "<"},
                {"»"_cwi, ">"},
                {"ñ"_cwi, "n"},
                // Box and block glyphs through the line-drawing set.
                {"╔"_cwi, "l", true},
                {"╗"_cwi, "k", true},
                {"╚"_cwi, "m", true},
                {"╝"_cwi, "j", true},
                {"═"_cwi, "q", true},
                {"║"_cwi, "x", true},
                {"─"_cwi, "q", true},
                {"╟"_cwi, "t", true},
                {"╢"_cwi, "u", true},
                {"▀"_cwi, "o", true},
                {"■"_cwi, "`", true},
                {"░"_cwi, "a", true},
                {"█"_cwi, " ", false, true}});
}

TEST(TerminalCharsetTest, LettersASetLacksTakeTheirNearestForm) {
  ExpectGlyphs(Charset("ISO-8859-1"), "ISO-8859-1",
               {{"ő"_cwi, "\xF6"},
                {"Ő"_cwi, "\xD6"},
                {"ű"_cwi, "\xFC"},
                {"Ű"_cwi, "\xDC"},
                {"é"_cwi, "\xE9"},
                {"«"_cwi, "\xAB"},
                {"ñ"_cwi, "\xF1"},
                {"°"_cwi, "\xB0"},
                {"╔"_cwi, "l", true}});
  ExpectGlyphs(Charset("ISO-8859-15"), "ISO-8859-15",
               {{"ő"_cwi, "\xF6"}, {"ű"_cwi, "\xFC"}, {"é"_cwi, "\xE9"}, {"ß"_cwi, "\xDF"}});
  // glibc's name for ASCII, and its other spellings.
  for (const char* ascii : {"ANSI_X3.4-1968", "ASCII", "US-ASCII"})
    ExpectGlyphs(Charset(ascii), ascii,
                 {{"ő"_cwi, "o"},
                  {"Ű"_cwi, "U"},
                  {"é"_cwi, "e"},
                  {"Ä"_cwi, "A"},
                  {"ß"_cwi, "s"},
                  {"«"_cwi, "<"},
                  {"°"_cwi, "f", true},
                  {"═"_cwi, "q", true},
                  {"█"_cwi, " ", false, true}});
}

TEST(TerminalCharsetTest, WithoutALineDrawingSetBoxesAreAscii) {
  TerminfoEntry plain;
  plain.found = true;
  plain.cursor_addressing = true;
  const TerminalCharset latin2 = Charset("ISO-8859-2", plain);
  EXPECT_EQ(latin2.line_drawing_on(), "");
  ExpectGlyphs(latin2, "ISO-8859-2 without line drawing",
               {{"╔"_cwi, "+"},
                {"═"_cwi, "="},
                {"─"_cwi, "-"},
                {"║"_cwi, "|"},
                {"▀"_cwi, "\""},
                {"■"_cwi, "*"},
                {"█"_cwi, " ", false, true}});
  // A terminal whose set lacks some of them: ASCII for those only.
  TerminfoEntry partial = WithLineDrawing();
  partial.line_drawing_pairs = "qqxx";
  ExpectGlyphs(Charset("ISO-8859-2", partial), "ISO-8859-2 with q and x only",
               {{"═"_cwi, "q", true}, {"║"_cwi, "x", true}, {"╔"_cwi, "+"}});
}

TEST(TerminalCharsetTest, EverythingSentIsPrintableAndOneCellWide) {
  for (const char* set : {"ISO-8859-2", "ISO-8859-1", "ISO-8859-15", "ANSI_X3.4-1968"}) {
    const TerminalCharset charset = Charset(set);
    for (int code = 0; code < 256; ++code) {
      const TerminalGlyph& glyph = charset.Glyph(static_cast<std::uint8_t>(code));
      ASSERT_EQ(glyph.bytes.size(), 1u) << set << " code " << code;
      const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
      EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) << set << " code " << code;
      if (std::string_view(set) == "ANSI_X3.4-1968") {
        EXPECT_LT(byte, 0x80) << code;
      }
    }
  }
}

TEST(TerminalCharsetTest, TypedBytesDecodeFromTheSet) {
  const struct {
    const char* set;
    unsigned char byte;
    int want;  // CWI-2 code, -1: dropped
  } cases[] = {
      {"ISO-8859-2", 0xF5, Code("ő"_cwi)},
      {"ISO-8859-2", 0xFB, Code("ű"_cwi)},
      {"ISO-8859-2", 0xD5, Code("Ő"_cwi)},
      {"ISO-8859-2", 0xE9, Code("é"_cwi)},
      {"ISO-8859-2", 0xDF, Code("ß"_cwi)},
      {"ISO-8859-2", 0xB1, -1},  // ą: not in CWI-2
      {"ISO-8859-2", 0x9B, -1},  // C1 CSI, no character
      {"ISO-8859-2", 'k', 'k'},
      {"ISO-8859-1", 0xF5, -1},  // õ
      {"ISO-8859-1", 0xF6, Code("ö"_cwi)},
      {"ISO-8859-1", 0xAB, Code("«"_cwi)},
      {"ISO-8859-15", 0xA4, -1},  // €
      {"ANSI_X3.4-1968", 0xE9, -1},
  };
  for (const auto& c : cases) {
    const TerminalCharset charset = Charset(c.set);
    ASSERT_NE(charset.key_codes(), nullptr);
    EXPECT_EQ((*charset.key_codes())[c.byte], c.want) << c.set << " byte " << int(c.byte);
  }
  EXPECT_EQ(Charset("UTF-8").key_codes(), nullptr);
}

TEST(TerminalCharsetTest, UnknownSetsAreRefusedInOneLine) {
  EXPECT_TRUE(Charset("UTF-8").utf8());
  EXPECT_TRUE(Charset("utf8").utf8());
  for (const char* set : {"KOI8-R", "EUC-JP", "GB18030", "ISO-8859-5", ""}) {
    std::string error;
    EXPECT_FALSE(TerminalCharset::For(set, WithLineDrawing(), &error).has_value()) << set;
    EXPECT_EQ(error, "the terminal's character set " + std::string(set) +
                         " (from the locale) cannot be shown; use a UTF-8, ISO-8859-2, "
                         "ISO-8859-1, ISO-8859-15 or ASCII locale");
  }
}

TEST(TerminalCharsetTest, TextOutsideCwiTakesTheNearestFormToo) {
  EXPECT_EQ(Charset("ISO-8859-1").Text(U'ű'), "\xFC");
  EXPECT_EQ(Charset("ANSI_X3.4-1968").Text(U'é'), "e");
  EXPECT_EQ(Charset("UTF-8").Text(U'ű'), "ű");
}

// The locale's codeset, with the environment set for each case.
TEST(LocaleCodesetTest, ComesFromTheLocaleTheEnvironmentNames) {
  const struct {
    const char* lc_all;
    const char* lang;
    const char* want;
  } cases[] = {
      {nullptr, nullptr, "UTF-8"},  // no locale: C
      {"C", nullptr, "UTF-8"},
      {"POSIX", "hu_HU.ISO-8859-2", "UTF-8"},
      {"C.UTF-8", nullptr, "UTF-8"},
      {nullptr, "C.UTF-8", "UTF-8"},
      // Not installed here: the name's own codeset, or none.
      {"xx_XX.ISO-8859-2", nullptr, "ISO-8859-2"},
      {nullptr, "xx_XX.KOI8-R@euro", "KOI8-R"},
      {"xx_XX", nullptr, "UTF-8"},
  };
  const auto keep = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto lc_all = keep("LC_ALL"), lc_ctype = keep("LC_CTYPE"), lang = keep("LANG");
  unsetenv("LC_CTYPE");
  for (const auto& c : cases) {
    put("LC_ALL", c.lc_all ? std::optional<std::string>(c.lc_all) : std::nullopt);
    put("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    EXPECT_EQ(LocaleCodeset(), c.want)
        << (c.lc_all ? c.lc_all : "-") << " / " << (c.lang ? c.lang : "-");
  }
  put("LC_ALL", lc_all);
  put("LC_CTYPE", lc_ctype);
  put("LANG", lang);
}

}  // namespace
}  // namespace szotar
