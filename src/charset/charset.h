// The CWI-2 character set: code page 437's glyphs with the Hungarian
// accented letters in place of some Western ones. Every text the program
// shows or searches is a byte string in this set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "charset/utf8.h"

namespace szotar {

// Unicode glyph drawn for each CWI-2 code. The control range shows code
// page 437's pictures, since the console draws every code as a glyph.
inline constexpr std::array<char32_t, 256> kCwiGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //   0:   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //   8: ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //  16: ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //  24: ↑ ↓ → ← ∟ ↔ ▲ ▼
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //  32:   ! " # $ % & '
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //  40: ( ) * + , - . /
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //  48: 0 1 2 3 4 5 6 7
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //  56: 8 9 : ; < = > ?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //  64: @ A B C D E F G
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //  72: H I J K L M N O
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //  80: P Q R S T U V W
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //  88: X Y Z [ \ ] ^ _
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //  96: ` a b c d e f g
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104: h i j k l m n o
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112: p q r s t u v w
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120: x y z { | } ~ ⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00CD, 0x00C4, 0x00C1,  // 136: ê ë è ï î Í Ä Á
    0x00C9, 0x00E6, 0x00C6, 0x0151, 0x00F6, 0x00D3, 0x0171, 0x00DA,  // 144: É æ Æ ő ö Ó ű Ú
    0x0170, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152: Ű Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x0150,  // 160: á í ó ú ñ Ñ ª Ő
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168: ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192: └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224: α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232: Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248: ° ∙ · √ ⁿ ² ■ ·
};

// The CWI-2 code of a Unicode character, or -1. Only the printable range
// 32-255 is looked up: typed or quoted text never stands for a control code.
constexpr int CwiFromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  for (int code = 128; code < 256; ++code)
    if (kCwiGlyphs[code] == c) return code;
  if (c == 0x2302) return 127;
  return -1;
}

// A UTF-8 string literal usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The CWI-2 bytes of a literal, converted while compiling.
template <std::size_t N>
struct CwiBytes {
  std::array<char, N> bytes{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval CwiBytes<N> ConvertLiteral(const Utf8Literal<N>& literal) {
  CwiBytes<N> out;
  const std::string_view text(literal.text, N - 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const int code = CwiFromUnicode(DecodeUtf8(text, pos));
    if (code < 0) throw "character without a CWI-2 code in a screen text";
    out.bytes[out.size++] = static_cast<char>(code);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr CwiBytes<sizeof(L.text)> kCwiLiteral = ConvertLiteral(L);

// "Kérem"_cwi is the CWI-2 byte string of a readable UTF-8 text; a
// character that CWI-2 lacks stops the build.
template <Utf8Literal L>
consteval std::string_view operator""_cwi() {
  return {kCwiLiteral<L>.bytes.data(), kCwiLiteral<L>.size};
}

// Runtime conversions for text from outside (command line, import).
// nullopt when the text is not UTF-8 or a character has no CWI-2 code;
// *bad_offset then names the byte offset of that sequence in the input.
std::optional<std::string> Utf8ToCwi(std::string_view utf8, std::size_t* bad_offset = nullptr);
std::string CwiToUtf8(std::string_view cwi);

}  // namespace szotar
