#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace szotar {
namespace {

using namespace std::string_literals;

// Records what the decoder hands over: "K13" an ordinary code, "X59" an
// extended key (0, 59), "BRK" Ctrl-Break.
class RecordingSink final : public KeySink {
 public:
  void Key(std::uint8_t code) override { Add("K" + std::to_string(code)); }
  void ExtendedKey(std::uint8_t scan) override { Add("X" + std::to_string(scan)); }
  void BreakKey() override { Add("BRK"); }
  std::string keys;

 private:
  void Add(const std::string& token) { keys += (keys.empty() ? "" : " ") + token; }
};

// Feeds the bytes, then lets the Esc timeout run out.
std::string Decode(const std::string& bytes) {
  KeyDecoder decoder;
  RecordingSink sink;
  decoder.Feed(bytes, sink);
  decoder.Expire(sink);
  return sink.keys;
}

struct Case {
  const char* what;
  std::string bytes;
  const char* keys;
};

// What xterm, VTE, tmux, screen, rxvt and the Linux console send, and the
// PC codes the keys have.
const std::vector<Case>& TerminalSequences() {
  static const std::vector<Case> cases = {
      // Function keys.
      {"xterm F1-F4", "\033OP\033OQ\033OR\033OS", "X59 X60 X61 X62"},
      {"xterm F5-F10", "\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~",
       "X63 X64 X65 X66 X67 X68"},
      {"F11 F12", "\033[23~\033[24~", "X133 X134"},
      {"PuTTY and rxvt F1-F4", "\033[11~\033[12~\033[13~\033[14~", "X59 X60 X61 X62"},
      {"Linux console F1-F5", "\033[[A\033[[B\033[[C\033[[D\033[[E", "X59 X60 X61 X62 X63"},
      {"xterm Shift+F1-F4", "\033[1;2P\033[1;2Q\033[1;2R\033[1;2S", "X84 X85 X86 X87"},
      {"old Konsole Shift+F1", "\033O2P", "X84"},
      {"xterm Shift+F5, F10", "\033[15;2~\033[21;2~", "X88 X93"},
      {"xterm Shift+F11, F12", "\033[23;2~\033[24;2~", "X135 X136"},
      {"Linux Shift+F3-F10", "\033[25~\033[26~\033[28~\033[29~\033[31~\033[32~\033[33~\033[34~",
       "X86 X87 X88 X89 X90 X91 X92 X93"},
      {"rxvt Shift+F11, F12", "\033[23$\033[24$", "X135 X136"},
      {"xterm Ctrl+F1, F10, F11, F12", "\033[1;5P\033[21;5~\033[23;5~\033[24;5~",
       "X94 X103 X137 X138"},
      {"rxvt Ctrl+F1, F10, F11, F12", "\033[11^\033[21^\033[23^\033[24^", "X94 X103 X137 X138"},
      {"xterm Alt+F1, F10, F11, F12", "\033[1;3P\033[21;3~\033[23;3~\033[24;3~",
       "X104 X113 X139 X140"},
      {"rxvt Alt+F1 (ESC prefix)", "\033\033[11~", "X104"},
      // Editing and cursor keys.
      {"xterm Home End", "\033[H\033[F", "X71 X79"},
      {"application mode Home End", "\033OH\033OF", "X71 X79"},
      {"tmux, screen, Linux Home End", "\033[1~\033[4~", "X71 X79"},
      {"rxvt Home End", "\033[7~\033[8~", "X71 X79"},
      {"Insert Delete", "\033[2~\033[3~", "X82 X83"},
      {"PgUp PgDn", "\033[5~\033[6~", "X73 X81"},
      {"arrows", "\033[A\033[B\033[C\033[D", "X72 X80 X77 X75"},
      {"application mode arrows", "\033OA\033OB\033OC\033OD", "X72 X80 X77 X75"},
      {"xterm Shift+arrows, Home, End", "\033[1;2A\033[1;2D\033[1;2H\033[1;2F", "X72 X75 X71 X79"},
      {"rxvt Shift+arrows", "\033[a\033[b\033[c\033[d", "X72 X80 X77 X75"},
      {"rxvt Shift+Home End", "\033[7$\033[8$", "X71 X79"},
      {"xterm Ctrl+Left Right", "\033[1;5D\033[1;5C", "X115 X116"},
      {"rxvt Ctrl+Left Right", "\033Od\033Oc", "X115 X116"},
      {"xterm Ctrl+Up Down", "\033[1;5A\033[1;5B", "X141 X145"},
      {"rxvt Ctrl+Up Down", "\033Oa\033Ob", "X141 X145"},
      {"xterm Ctrl+Home End", "\033[1;5H\033[1;5F", "X119 X117"},
      {"rxvt Ctrl+Home End", "\033[7^\033[8^", "X119 X117"},
      {"xterm Ctrl+PgUp PgDn", "\033[5;5~\033[6;5~", "X132 X118"},
      {"rxvt Ctrl+PgUp PgDn", "\033[5^\033[6^", "X132 X118"},
      {"xterm Ctrl+Insert Delete", "\033[2;5~\033[3;5~", "X146 X147"},
      {"rxvt Ctrl+Insert Delete", "\033[2^\033[3^", "X146 X147"},
      {"xterm Alt+Home Up PgUp Left Right", "\033[1;3H\033[1;3A\033[5;3~\033[1;3D\033[1;3C",
       "X151 X152 X153 X155 X157"},
      {"xterm Alt+End Down PgDn Ins Del", "\033[1;3F\033[1;3B\033[6;3~\033[2;3~\033[3;3~",
       "X159 X160 X161 X162 X163"},
      {"rxvt Alt+Home, Alt+Up (ESC prefix)", "\033\033[7~\033\033[A", "X151 X152"},
      {"Shift+Tab", "\033[Z", "X15"},
      // Modifiers: Alt before Ctrl before Shift, unknown bits masked off.
      {"Ctrl+Alt+Up is Alt+Up", "\033[1;7A", "X152"},
      {"Ctrl+Shift+F1 is Ctrl+F1", "\033[1;6P", "X94"},
      {"Shift+Alt+F1 is Alt+F1", "\033[1;4P", "X104"},
      {"Meta bit masked: Ctrl+Meta+Up", "\033[1;13A", "X141"},
      {"Caps Lock bit masked: Ctrl+F5", "\033[15;69~", "X98"},
      {"sub-parameters ignored", "\033[1;5:1A", "X141"},
      {"Shift+Delete is Delete", "\033[3;2~", "X83"},
      // Alt+character.
      {"Alt+letters", "\033a\033q\033m\033z", "X30 X16 X50 X44"},
      {"Alt+Shift+letter", "\033A", "X30"},
      {"Alt+digits", "\0331\0339\0330", "X120 X128 X129"},
      {"Alt+- Alt+=", "\033-\033=", "X130 X131"},
      {"Alt+Backspace", "\033\x7f", "X14"},
      {"Alt+Shift+O after the timeout", "\033O", "X24"},
      // Plain keys.
      {"Backspace 127 and 8", "\x7f\x08", "K8 K8"},
      {"Enter CR, LF, keypad", "\r\n\033OM", "K13 K13 K13"},
      {"lone Esc", "\033", "K27"},
      {"Esc Esc", "\033\033", "K27 K27"},
      {"Esc, then Enter", "\033\r", "K27 K13"},
      {"Esc, then Alt+x", "\033\033x", "K27 X45"},
      {"Ctrl+C is Ctrl-Break", "\x03", "BRK"},
      {"Ctrl+S, Ctrl+A, Ctrl+D, Ctrl+F, Tab", "\x13\x01\x04\x06\t", "K19 K1 K4 K6 K9"},
      {"Ctrl+Space is dropped, never a prefix", "\0;"s, "K59"},
      {"NUL before an extended key", "\0\033OP"s, "X59"},
      {"ASCII", "Ab 1~", "K65 K98 K32 K49 K126"},
  };
  return cases;
}

TEST(KeyDecoderTest, DecodesWhatRealTerminalsSend) {
  for (const Case& c : TerminalSequences()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// A sequence may arrive in pieces (a slow line, a full buffer): the keys are
// the same wherever it is cut, as long as the rest comes before the timeout.
TEST(KeyDecoderTest, SequencesCutAnywhereGiveTheSameKeys) {
  for (const Case& c : TerminalSequences()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      RecordingSink sink;
      decoder.Feed(c.bytes.substr(0, cut), sink);
      decoder.Feed(c.bytes.substr(cut), sink);
      decoder.Expire(sink);
      EXPECT_EQ(sink.keys, c.keys) << c.what << ", cut after byte " << cut;
    }
  }
}

TEST(KeyDecoderTest, HoldsAnEscapeUntilTheTimeoutDecides) {
  KeyDecoder decoder;
  RecordingSink sink;
  decoder.Feed("\033", sink);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(sink.keys, "");
  decoder.Feed("[", sink);
  decoder.Feed("6", sink);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("~", sink);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(sink.keys, "X81");
  decoder.Feed("\033", sink);
  decoder.Expire(sink);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(sink.keys, "X81 K27");
  decoder.Feed("x", sink);  // after the timeout: a plain x, not Alt+x
  EXPECT_EQ(sink.keys, "X81 K27 K120");
}

TEST(KeyDecoderTest, CompleteKeysAreNotHeldBack) {
  for (const std::string bytes : {"a", "\r", "\033[A", "\033OP", "\033a", "\xc5\x91"}) {
    KeyDecoder decoder;
    RecordingSink sink;
    decoder.Feed(bytes, sink);
    EXPECT_FALSE(decoder.Pending()) << bytes;
    EXPECT_NE(sink.keys, "") << bytes;
  }
}

// Sequences that are no key are swallowed whole: none of their bytes may
// turn up as typed characters. Each case is followed by "a".
TEST(KeyDecoderTest, SwallowsUnknownSequencesWhole) {
  const std::vector<Case> cases = {
      {"bracketed paste mark", "\033[200~a", "K97"},
      {"device attributes answer", "\033[?1;2ca", "K97"},
      {"modifyOtherKeys", "\033[27;5;13~a", "K97"},
      {"focus in", "\033[Ia", "K97"},
      {"kitty key report", "\033[97;5ua", "K97"},
      {"unknown tilde number", "\033[99~a", "K97"},
      {"keypad in application mode", "\033Oxa", "K97"},
      {"sequence with an intermediate", "\033[1 qa", "K97"},
      {"Linux console unknown F-key", "\033[[Za", "K97"},
      {"letter form with a stray first number", "\033[5Aa", "K97"},
      {"too long for any key", "\033[" + std::string(100, '1') + ";5~a", "K97"},
      {"Alt with a character the PC has no code for",
       "\033.\033\xc3\xa9"
       "a",
       "K97"},
      {"a sequence cut short by the timeout", "\033[1;5", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, BrokenSequenceGivesWayToTheByteThatBrokeIt) {
  EXPECT_EQ(Decode("\033[1\r"), "K13");
  EXPECT_EQ(Decode("\033[\x03"), "BRK");
  EXPECT_EQ(Decode("\033O\r"), "X24 K13");
}

TEST(KeyDecoderTest, TypedUnicodeBecomesCwi2) {
  const std::vector<Case> cases = {
      {"Hungarian letters", "őűŐŰáÁíÍóÓúÚéÉöÖüÜ",
       "K147 K150 K167 K152 K160 K143 K161 K141 K162 K149 K163 K151 K130 K144 K148 K153 K129 K154"},
      {"German ß and Ä", "ßÄä", "K225 K142 K132"},
      {"characters without a code are ignored", "€a✓", "K97"},
      // 127 is the PC's Ctrl+Backspace, not a character key; "⌂" is its glyph.
      {"the glyph of code 127 is not typed", "⌂d", "K100"},
      {"malformed bytes are ignored",
       "\xff\x80\xc0\x80"
       "b",
       "K98"},
      {"surrogates and overlong forms are ignored",
       "\xed\xa0\x80\xe0\x80\xaf"
       "c",
       "K99"},
      {"a character cut short by the timeout", "\xc5", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// A terminal in an 8-bit set: each byte is one character, looked up in the
// set's table; a byte without a CWI-2 code is dropped, and sequences and
// Alt keys are decoded as ever.
TEST(KeyDecoderTest, EightBitSetDecodesByteByByte) {
  std::array<std::int16_t, 256> codes;
  codes.fill(-1);
  for (int b = 0x20; b < 0x7F; ++b) codes[b] = static_cast<std::int16_t>(b);
  codes[0xE9] = 130;  // é
  codes[0xF5] = 147;  // ő
  codes[0xFB] = 150;  // ű
  const struct {
    const char* what;
    std::string bytes;
    const char* keys;
  } cases[] = {
      {"kér öü őű with ö and ü unknown", "k\xE9r \xF6\xFC \xF5\xFB",
       "K107 K130 K114 K32 K32 K147 K150"},
      // In UTF-8 these would start a sequence and swallow what follows.
      {"a lead byte of UTF-8 is a character",
       "\xE9"
       "ab",
       "K130 K97 K98"},
      {"a byte split from the rest", "\xF5", "K147"},
      {"Alt with a letter of the set", "\033\xE9x", "K120"},
      {"F1 and Enter", "\033OP\r", "X59 K13"},
      {"a C1 byte",
       "\x9B"
       "A",
       "K65"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(codes);
    RecordingSink sink;
    // Byte by byte: nothing is held back waiting for more.
    for (const char b : c.bytes) decoder.Feed(std::string(1, b), sink);
    decoder.Expire(sink);
    EXPECT_EQ(sink.keys, c.keys) << c.what;
  }
}

}  // namespace
}  // namespace szotar
