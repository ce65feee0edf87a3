#include "terminal/terminal_charset.h"

#include <iconv.h>
#include <locale.h>

#include <cctype>
#include <initializer_list>

#include "charset/charset.h"

namespace szotar {

namespace {

// The sets served besides UTF-8, by their names without '-' and '_', with
// the name iconv knows them by.
struct EightBitSet {
  std::string_view normalised, iconv_name;
};
constexpr EightBitSet kEightBitSets[] = {
    {"ISO88592", "ISO-8859-2"},         {"ISO88591", "ISO-8859-1"},  {"ISO885915", "ISO-8859-15"},
    {"ANSIX3.41968", "ANSI_X3.4-1968"}, {"ASCII", "ANSI_X3.4-1968"}, {"USASCII", "ANSI_X3.4-1968"},
};

std::string Normalised(std::string_view name) {
  std::string out;
  for (const char c : name)
    if (c != '-' && c != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Box and block glyphs: the VT100 line-drawing character that shows them
// (0: none) and the ASCII form for a terminal without that set.
struct LineGlyph {
  char32_t glyph;
  char vt100, ascii;
};
constexpr LineGlyph kLineGlyphs[] = {
    {U'─', 'q', '-'}, {U'═', 'q', '='}, {U'│', 'x', '|'}, {U'║', 'x', '|'}, {U'┌', 'l', '+'},
    {U'╔', 'l', '+'}, {U'╒', 'l', '+'}, {U'╓', 'l', '+'}, {U'┐', 'k', '+'}, {U'╗', 'k', '+'},
    {U'╕', 'k', '+'}, {U'╖', 'k', '+'}, {U'└', 'm', '+'}, {U'╚', 'm', '+'}, {U'╘', 'm', '+'},
    {U'╙', 'm', '+'}, {U'┘', 'j', '+'}, {U'╝', 'j', '+'}, {U'╛', 'j', '+'}, {U'╜', 'j', '+'},
    {U'├', 't', '+'}, {U'╟', 't', '+'}, {U'╠', 't', '+'}, {U'╞', 't', '+'}, {U'┤', 'u', '+'},
    {U'╢', 'u', '+'}, {U'╣', 'u', '+'}, {U'╡', 'u', '+'}, {U'┬', 'w', '+'}, {U'╦', 'w', '+'},
    {U'╤', 'w', '+'}, {U'╥', 'w', '+'}, {U'┴', 'v', '+'}, {U'╩', 'v', '+'}, {U'╧', 'v', '+'},
    {U'╨', 'v', '+'}, {U'┼', 'n', '+'}, {U'╬', 'n', '+'}, {U'╪', 'n', '+'}, {U'╫', 'n', '+'},
    {U'░', 'a', '#'}, {U'▒', 'a', '#'}, {U'▓', 'a', '#'}, {U'▀', 'o', '"'}, {U'▄', 's', '_'},
    {U'■', '`', '*'},
};
// Blocks shown as a blank in reverse video, in any set.
constexpr char32_t kReversedBlocks[] = {U'█', U'▌', U'▐'};
// Characters that the line-drawing set has too, used when the 8-bit set
// lacks them.
constexpr LineGlyph kLineDrawingExtras[] = {
    {U'°', 'f', 'o'}, {U'±', 'g', '+'}, {U'≤', 'y', '<'}, {U'≥', 'z', '>'},
    {U'π', '{', 'n'}, {U'£', '}', 'L'}, {U'·', '~', '.'}, {U'∙', '~', '.'},
};
// Letters with a nearer form than the one transliteration gives.
struct Nearer {
  char32_t letter;
  std::initializer_list<char32_t> forms;
};
const Nearer kNearer[] = {
    {U'ő', {U'ö'}}, {U'Ő', {U'Ö'}}, {U'ű', {U'ü'}}, {U'Ű', {U'Ü'}},
    {U'«', {U'<'}}, {U'»', {U'>'}}, {U'ß', {U's'}},
};

template <std::size_t N>
const LineGlyph* Find(const LineGlyph (&table)[N], char32_t c) {
  for (const LineGlyph& entry : table)
    if (entry.glyph == c) return &entry;
  return nullptr;
}

// One iconv conversion from UTF-32 into the set, character by character.
class Encoder {
 public:
  explicit Encoder(const std::string& to) : cd_(iconv_open(to.c_str(), "UTF-32LE")) {}
  ~Encoder() {
    if (ok()) iconv_close(cd_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The one byte that stands for `c`, if the set (with this conversion's
  // rules) has one that is printable: never a C0 or C1 control.
  std::optional<char> Byte(char32_t c) const {
    if (!ok()) return std::nullopt;
    char in[4];
    for (int k = 0; k < 4; ++k) in[k] = static_cast<char>((c >> (8 * k)) & 0xFF);
    char out[8];
    char* in_pointer = in;
    char* out_pointer = out;
    std::size_t in_left = sizeof in, out_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<std::size_t>(-1))
      return std::nullopt;
    if (out_pointer - out != 1) return std::nullopt;
    const auto byte = static_cast<unsigned char>(out[0]);
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) return std::nullopt;
    return out[0];
  }

 private:
  iconv_t cd_;
};

// Typed bytes 0xA0-0xFF of the set as CWI-2 codes.
std::array<std::int16_t, 256> KeyCodes(const std::string& set) {
  std::array<std::int16_t, 256> codes;
  codes.fill(-1);
  for (int b = 0x20; b < 0x7F; ++b) codes[b] = static_cast<std::int16_t>(b);
  const iconv_t cd = iconv_open("UTF-32LE", set.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return codes;
  for (int b = 0xA0; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* in_pointer = &in;
    char* out_pointer = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<std::size_t>(-1))
      continue;
    const char32_t c =
        out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    // 127 would be the PC's Ctrl+Backspace, not the character its glyph shows.
    if (const int code = CwiFromUnicode(c); code >= 0 && code != 127)
      codes[b] = static_cast<std::int16_t>(code);
  }
  iconv_close(cd);
  return codes;
}

// While it lives, LC_CTYPE is C.UTF-8, whose transliteration rules (ő to
// o) glibc's iconv applies as it converts.
class TransliterationRules {
 public:
  TransliterationRules() : before_(setlocale(LC_CTYPE, nullptr)) {
    setlocale(LC_CTYPE, "C.UTF-8");  // if it is missing: C, and '?' for what a set lacks
  }
  ~TransliterationRules() { setlocale(LC_CTYPE, before_.c_str()); }
  TransliterationRules(const TransliterationRules&) = delete;
  TransliterationRules& operator=(const TransliterationRules&) = delete;

 private:
  std::string before_;
};

// The conversions into an 8-bit set: exact, and transliterated.
struct EightBitEncoder {
  explicit EightBitEncoder(const std::string& set)
      : exact(set), transliterated(set + "//TRANSLIT") {}

  // The nearest form of `c` that the set has as one byte, or '?'.
  char Nearest(char32_t c) const {
    if (const auto byte = exact.Byte(c)) return *byte;
    for (const Nearer& nearer : kNearer)
      if (nearer.letter == c)
        for (const char32_t form : nearer.forms)
          if (const auto byte = exact.Byte(form)) return *byte;
    // Transliteration marks what it cannot do with '?'.
    return transliterated.Byte(c).value_or('?');
  }

  Encoder exact;
  Encoder transliterated;
};

}  // namespace

TerminalCharset::TerminalCharset() {
  auto glyphs = std::make_shared<std::array<TerminalGlyph, 256>>();
  for (std::size_t code = 0; code < glyphs->size(); ++code)
    AppendUtf8((*glyphs)[code].bytes, kCwiGlyphs[code]);
  glyphs_ = std::move(glyphs);
}

std::optional<TerminalCharset> TerminalCharset::For(std::string_view codeset,
                                                    const TerminfoEntry& entry,
                                                    std::string* error) {
  const std::string name = Normalised(codeset);
  if (name == "UTF8") return TerminalCharset();
  const EightBitSet* set = nullptr;
  for (const EightBitSet& known : kEightBitSets)
    if (known.normalised == name) set = &known;
  if (set == nullptr) {
    *error = "the terminal's character set " + std::string(codeset) +
             " (from the locale) cannot be shown; use a UTF-8, ISO-8859-2, ISO-8859-1, "
             "ISO-8859-15 or ASCII locale";
    return std::nullopt;
  }
  const std::string iconv_name(set->iconv_name);
  const TransliterationRules rules;
  const EightBitEncoder encoder(iconv_name);
  if (!encoder.exact.ok()) {
    *error = "iconv cannot convert to the terminal's character set " + iconv_name;
    return std::nullopt;
  }

  TerminalCharset charset;
  // The VT100 characters the terminal's line-drawing set has, as it shows them.
  const bool has_line_drawing = !entry.line_drawing_on.empty() && !entry.line_drawing_off.empty();
  const auto line_drawing = [&](char vt100) -> std::optional<char> {
    if (!has_line_drawing || vt100 == 0) return std::nullopt;
    const std::string& pairs = entry.line_drawing_pairs;
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
      if (pairs[k] == vt100) return pairs[k + 1];
    return std::nullopt;
  };
  const auto glyph_of = [&](char32_t c) {
    TerminalGlyph glyph;
    for (const char32_t block : kReversedBlocks)
      if (block == c) {
        glyph.bytes = " ";
        glyph.reverse = true;
        return glyph;
      }
    const LineGlyph* box = Find(kLineGlyphs, c);
    if (box == nullptr && !encoder.exact.Byte(c)) box = Find(kLineDrawingExtras, c);
    if (box != nullptr) {
      if (const auto shown = line_drawing(box->vt100)) {
        glyph.bytes = std::string(1, *shown);
        glyph.line_drawing = true;
      } else {
        glyph.bytes = std::string(1, box->ascii);
      }
      return glyph;
    }
    glyph.bytes = std::string(1, encoder.Nearest(c));
    return glyph;
  };
  auto glyphs = std::make_shared<std::array<TerminalGlyph, 256>>();
  for (std::size_t code = 0; code < glyphs->size(); ++code)
    (*glyphs)[code] = glyph_of(kCwiGlyphs[code]);
  charset.glyphs_ = std::move(glyphs);
  charset.key_codes_ = std::make_shared<const std::array<std::int16_t, 256>>(KeyCodes(iconv_name));
  if (has_line_drawing) {
    charset.enable_line_drawing_ = entry.enable_line_drawing;
    charset.line_drawing_on_ = entry.line_drawing_on;
    charset.line_drawing_off_ = entry.line_drawing_off;
  }
  return charset;
}

std::string TerminalCharset::Text(char32_t c) const {
  std::string out;
  if (utf8()) {
    AppendUtf8(out, c);
    return out;
  }
  const int code = CwiFromUnicode(c);
  const TerminalGlyph* glyph = code >= 0 ? &Glyph(static_cast<std::uint8_t>(code)) : nullptr;
  return glyph && !glyph->line_drawing && !glyph->reverse ? glyph->bytes : "?";
}

}  // namespace szotar
