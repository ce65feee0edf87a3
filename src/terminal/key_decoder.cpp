#include "terminal/key_decoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "charset/charset.h"

namespace szotar {

namespace {

constexpr unsigned char kEsc = 0x1B;

// Modifier bits as xterm encodes them in the parameter m (m - 1). Higher
// bits (Meta, Super, Caps Lock, ...) are masked off.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kKnownModifiers = 7;

// A sequence's parameters and intermediates may not run longer than this;
// a longer one is no key and is dropped.
constexpr std::size_t kMaxSequenceBody = 32;

enum class Named : std::uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kInsert,
  kDelete,
  kBackTab,
  kEnter,  // keypad Enter in application mode: ASCII 13, not an extended key
};

// The PC scan codes of a key, plain and with Shift, Ctrl or Alt. 0: the PC
// has no code of its own for that combination, and the plain code is used.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 23> kScanCodes = {{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 0, 119, 151},     // Home
    {72, 0, 141, 152},     // Up
    {73, 0, 132, 153},     // PgUp
    {75, 0, 115, 155},     // Left
    {77, 0, 116, 157},     // Right
    {79, 0, 117, 159},     // End
    {80, 0, 145, 160},     // Down
    {81, 0, 118, 161},     // PgDn
    {82, 0, 146, 162},     // Insert
    {83, 0, 147, 163},     // Delete
    {15, 0, 0, 0},         // Shift+Tab
}};

// A key found in a sequence, with the modifiers the sequence itself implies.
struct Found {
  Named key;
  int modifiers;
};

// "CSI n ~" (and rxvt's ^ $ @ finals): the key numbers of xterm, the Linux
// console and rxvt. The Linux console and rxvt send Shift+F3 ... Shift+F10
// as 25 ... 34 (their Shift+F1 and Shift+F2 coincide with F11 and F12).
struct NumberedKey {
  int number;
  Found found;
};
constexpr std::array<NumberedKey, 28> kNumberedKeys = {{
    {1, {Named::kHome, 0}},      {2, {Named::kInsert, 0}},   {3, {Named::kDelete, 0}},
    {4, {Named::kEnd, 0}},       {5, {Named::kPgUp, 0}},     {6, {Named::kPgDn, 0}},
    {7, {Named::kHome, 0}},      {8, {Named::kEnd, 0}},      {11, {Named::kF1, 0}},
    {12, {Named::kF2, 0}},       {13, {Named::kF3, 0}},      {14, {Named::kF4, 0}},
    {15, {Named::kF5, 0}},       {17, {Named::kF6, 0}},      {18, {Named::kF7, 0}},
    {19, {Named::kF8, 0}},       {20, {Named::kF9, 0}},      {21, {Named::kF10, 0}},
    {23, {Named::kF11, 0}},      {24, {Named::kF12, 0}},     {25, {Named::kF3, kShift}},
    {26, {Named::kF4, kShift}},  {28, {Named::kF5, kShift}}, {29, {Named::kF6, kShift}},
    {31, {Named::kF7, kShift}},  {32, {Named::kF8, kShift}}, {33, {Named::kF9, kShift}},
    {34, {Named::kF10, kShift}},
}};

// "CSI [1;m] X" and "SS3 [m] X": keys told by their final byte.
struct LetterKey {
  char final;
  Found found;
};
constexpr std::array<LetterKey, 11> kCsiLetters = {{
    {'A', {Named::kUp, 0}},
    {'B', {Named::kDown, 0}},
    {'C', {Named::kRight, 0}},
    {'D', {Named::kLeft, 0}},
    {'H', {Named::kHome, 0}},
    {'F', {Named::kEnd, 0}},
    {'P', {Named::kF1, 0}},
    {'Q', {Named::kF2, 0}},
    {'R', {Named::kF3, 0}},
    {'S', {Named::kF4, 0}},
    {'Z', {Named::kBackTab, 0}},
}};
// rxvt: Shift+arrows.
constexpr std::array<LetterKey, 4> kCsiRxvtLetters = {{
    {'a', {Named::kUp, kShift}},
    {'b', {Named::kDown, kShift}},
    {'c', {Named::kRight, kShift}},
    {'d', {Named::kLeft, kShift}},
}};
constexpr std::array<LetterKey, 15> kSs3Letters = {{
    {'A', {Named::kUp, 0}},
    {'B', {Named::kDown, 0}},
    {'C', {Named::kRight, 0}},
    {'D', {Named::kLeft, 0}},
    {'H', {Named::kHome, 0}},
    {'F', {Named::kEnd, 0}},
    {'P', {Named::kF1, 0}},
    {'Q', {Named::kF2, 0}},
    {'R', {Named::kF3, 0}},
    {'S', {Named::kF4, 0}},
    {'M', {Named::kEnter, 0}},
    // rxvt: Ctrl+arrows.
    {'a', {Named::kUp, kCtrl}},
    {'b', {Named::kDown, kCtrl}},
    {'c', {Named::kRight, kCtrl}},
    {'d', {Named::kLeft, kCtrl}},
}};

template <std::size_t N>
std::optional<Found> FindLetter(const std::array<LetterKey, N>& table, unsigned char final) {
  for (const LetterKey& entry : table)
    if (static_cast<unsigned char>(entry.final) == final) return entry.found;
  return std::nullopt;
}

std::optional<Found> FindNumbered(int number) {
  for (const NumberedKey& entry : kNumberedKeys)
    if (entry.number == number) return entry.found;
  return std::nullopt;
}

// Alt+letter, Alt+digit, Alt+- and Alt+=: the scan code of the key, or 0.
std::uint8_t AltScan(unsigned char c) {
  static constexpr std::array<std::uint8_t, 26> kLetters = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
  };
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// The parameters of a sequence: up to two numbers (0 when absent).
struct Params {
  bool usable = true;  // false for private forms (< = > ?) and stray bytes
  int count = 0;
  std::array<int, 2> value{};
};

Params ParseParams(std::string_view body) {
  Params params;
  if (body.empty()) return params;
  const unsigned char first = body.front();
  if (first >= '<' && first <= '?') {
    params.usable = false;
    return params;
  }
  params.count = 1;
  bool in_subparameter = false;  // kitty and others add ":x" details
  int index = 0;
  for (const char ch : body) {
    if (ch == ';') {
      ++index;
      ++params.count;
      in_subparameter = false;
    } else if (ch == ':') {
      in_subparameter = true;
    } else if (ch >= '0' && ch <= '9') {
      if (in_subparameter || index >= 2) continue;
      int& v = params.value[index];
      if (v < 10000) v = v * 10 + (ch - '0');
    } else {
      params.usable = false;
    }
  }
  return params;
}

int ModifierBits(int m) { return m >= 2 ? (m - 1) & kKnownModifiers : 0; }

std::optional<Found> WithModifiers(std::optional<Found> found, int bits) {
  if (found) found->modifiers |= bits;
  return found;
}

std::optional<Found> LookUpCsi(const Params& params, unsigned char final) {
  if (!params.usable) return std::nullopt;
  const int modifiers = ModifierBits(params.count >= 2 ? params.value[1] : 0);
  switch (final) {
    case '~':
      return WithModifiers(FindNumbered(params.value[0]), modifiers);
    case '^':
      return WithModifiers(FindNumbered(params.value[0]), modifiers | kCtrl);
    case '$':
      return WithModifiers(FindNumbered(params.value[0]), modifiers | kShift);
    case '@':
      return WithModifiers(FindNumbered(params.value[0]), modifiers | kCtrl | kShift);
    default:
      break;
  }
  if (params.value[0] > 1) return std::nullopt;  // not a key's form
  if (const auto found = FindLetter(kCsiLetters, final)) return WithModifiers(found, modifiers);
  if (params.count == 0) return FindLetter(kCsiRxvtLetters, final);
  return std::nullopt;
}

std::optional<Found> LookUpSs3(const Params& params, unsigned char final) {
  if (!params.usable) return std::nullopt;
  // Old Konsole sends "SS3 2 P"; some send "SS3 1;2 P".
  const int m = params.count >= 2 ? params.value[1] : params.value[0];
  return WithModifiers(FindLetter(kSs3Letters, final), ModifierBits(m));
}

void Emit(const Found& found, int extra_modifiers, KeySink& sink) {
  if (found.key == Named::kEnter) {
    sink.Key(13);
    return;
  }
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(found.key)];
  const int bits = found.modifiers | extra_modifiers;
  // The PC keyboard gives Alt precedence over Ctrl, and Ctrl over Shift.
  std::uint8_t code = (bits & kAlt)     ? codes.alt
                      : (bits & kCtrl)  ? codes.ctrl
                      : (bits & kShift) ? codes.shift
                                        : codes.plain;
  if (code == 0) code = codes.plain;
  sink.ExtendedKey(code);
}

enum class Status { kPartial, kComplete, kBroken, kTooLong };

// One escape sequence at the start of `in` (ESC [ ... or ESC O ...). For
// kBroken and kTooLong, `length` counts the bytes before the one that broke
// it or went past the limit.
struct Parsed {
  Status status;
  std::size_t length = 0;
  std::optional<Found> found = std::nullopt;
};

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

unsigned char At(std::string_view in, std::size_t i) { return static_cast<unsigned char>(in[i]); }

Parsed ParseCsi(std::string_view in) {
  std::size_t i = 2;
  if (i < in.size() && in[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (i + 1 >= in.size()) return {Status::kPartial};
    const unsigned char final = At(in, i + 1);
    if (!IsFinalByte(final)) return {Status::kBroken, i + 1};
    Parsed parsed{Status::kComplete, i + 2};
    if (final >= 'A' && final <= 'E')
      parsed.found = Found{static_cast<Named>(static_cast<int>(Named::kF1) + (final - 'A')), 0};
    return parsed;
  }
  const std::size_t body_start = i;
  while (i < in.size() && IsParameterByte(At(in, i))) ++i;
  const std::size_t params_end = i;
  // rxvt ends Shift+key sequences with '$', which is otherwise an
  // intermediate byte: here it is always taken as the final byte.
  while (i < in.size() && IsIntermediateByte(At(in, i)) && in[i] != '$') ++i;
  if (i - body_start > kMaxSequenceBody) return {Status::kTooLong, i};
  if (i >= in.size()) return {Status::kPartial};
  const unsigned char final = At(in, i);
  if (!IsFinalByte(final) && final != '$') return {Status::kBroken, i};
  Parsed parsed{Status::kComplete, i + 1};
  if (params_end == i)  // no intermediates: a key's form
    parsed.found = LookUpCsi(ParseParams(in.substr(body_start, params_end - body_start)), final);
  return parsed;
}

Parsed ParseSs3(std::string_view in) {
  std::size_t i = 2;
  while (i < in.size() && IsParameterByte(At(in, i))) ++i;
  if (i - 2 > kMaxSequenceBody) return {Status::kTooLong, i};
  if (i >= in.size()) return {Status::kPartial};
  const unsigned char final = At(in, i);
  if (!IsFinalByte(final)) return {Status::kBroken, i};
  Parsed parsed{Status::kComplete, i + 1};
  parsed.found = LookUpSs3(ParseParams(in.substr(2, i - 2)), final);
  return parsed;
}

Parsed ParseSequence(std::string_view in) { return in[1] == '[' ? ParseCsi(in) : ParseSs3(in); }

// A byte below 0x80 other than ESC.
void DecodeAscii(unsigned char b, KeySink& sink) {
  switch (b) {
    case 0:
      return;  // Ctrl+Space: no code the program uses, and never an extended-key prefix
    case 3:
      sink.BreakKey();
      return;
    case 8:
    case 0x7F:
      sink.Key(8);
      return;  // Backspace
    case 10:
    case 13:
      sink.Key(13);
      return;  // Enter
    default:
      sink.Key(b);
  }
}

// ESC [ or ESC O at the start of `in`.
// Returns the bytes used, 0 when the sequence is not all there yet.
// A sequence longer than any key's sets *skipping: the rest of it is dropped
// as it comes.
std::size_t DecodeSequence(std::string_view in, bool at_end, KeySink& sink, bool* skipping) {
  const Parsed parsed = ParseSequence(in);
  const bool alt_shift_o = in[1] == 'O';  // ESC O alone is Alt+Shift+O
  switch (parsed.status) {
    case Status::kPartial:
      if (!at_end) return 0;
      if (in.size() == 2 && alt_shift_o) {
        sink.ExtendedKey(AltScan('O'));
        return 2;
      }
      return in.size();  // cut short: dropped
    case Status::kBroken:
      if (parsed.length == 2 && alt_shift_o) sink.ExtendedKey(AltScan('O'));
      return parsed.length;
    case Status::kTooLong:
      *skipping = true;
      return parsed.length;
    case Status::kComplete:
      if (parsed.found) Emit(*parsed.found, 0, sink);
      return parsed.length;  // unknown sequences are swallowed whole
  }
  return parsed.length;
}

using ByteCodes = std::optional<std::array<std::int16_t, 256>>;

std::size_t DecodeEscape(std::string_view in, bool at_end, const ByteCodes& byte_codes,
                         KeySink& sink, bool* skipping) {
  if (in.size() == 1) {
    if (!at_end) return 0;
    sink.Key(27);
    return 1;
  }
  const unsigned char c = At(in, 1);
  if (c == '[' || c == 'O') return DecodeSequence(in, at_end, sink, skipping);
  if (c == kEsc) {
    // ESC ESC: rxvt's Alt prefix before a key's sequence, else two Escs.
    if (in.size() == 2 && !at_end) return 0;
    if (in.size() > 2 && (in[2] == '[' || in[2] == 'O')) {
      const Parsed parsed = ParseSequence(in.substr(1));
      if (parsed.status == Status::kPartial && !at_end) return 0;
      if (parsed.status == Status::kComplete) {
        if (parsed.found) Emit(*parsed.found, kAlt, sink);
        return 1 + parsed.length;
      }
    }
    sink.Key(27);
    return 1;
  }
  if (c == 8 || c == 0x7F) {  // Alt+Backspace
    sink.ExtendedKey(14);
    return 2;
  }
  if (c < 0x20) {  // Esc, then a control key of its own
    sink.Key(27);
    return 1;
  }
  if (c < 0x80) {  // Alt+character: the PC has codes for letters, digits, - and =
    if (const std::uint8_t scan = AltScan(c)) sink.ExtendedKey(scan);
    return 2;
  }
  // Alt with a non-ASCII character: the PC has no code for it.
  if (byte_codes) return 2;
  const std::size_t length = TakeUtf8(in.substr(1), at_end).length;
  return length == 0 ? 0 : 1 + length;
}

// The key at the start of `in`: the bytes used, 0 when more must come first.
// With `at_end`, nothing more will come, and it never answers 0.
std::size_t DecodeOne(std::string_view in, bool at_end, const ByteCodes& byte_codes, KeySink& sink,
                      bool* skipping) {
  const unsigned char b = At(in, 0);
  if (b == kEsc) return DecodeEscape(in, at_end, byte_codes, sink, skipping);
  if (b < 0x80) {
    DecodeAscii(b, sink);
    return 1;
  }
  if (byte_codes) {
    if (const int code = (*byte_codes)[b]; code >= 0) sink.Key(static_cast<std::uint8_t>(code));
    return 1;
  }
  const Utf8Sequence sequence = TakeUtf8(in, at_end);
  const std::size_t length = sequence.length;
  const char32_t value = sequence.value;
  if (length == 0) return 0;
  // 127 would be the PC's Ctrl+Backspace, not the character its glyph shows.
  if (const int code = CwiFromUnicode(value); code >= 0 && code != 127)
    sink.Key(static_cast<std::uint8_t>(code));
  return length;
}

}  // namespace

void KeyDecoder::Decode(bool at_end, KeySink& sink) {
  std::size_t pos = 0;
  while (pos < held_.size()) {
    if (skipping_) {  // the rest of an over-long sequence, up to its final byte
      const unsigned char c = At(held_, pos);
      if (IsParameterByte(c) || IsIntermediateByte(c)) {
        ++pos;
        continue;
      }
      skipping_ = false;
      if (IsFinalByte(c)) {
        ++pos;
        continue;
      }
    }
    const std::size_t used =
        DecodeOne(std::string_view(held_).substr(pos), at_end, byte_codes_, sink, &skipping_);
    if (used == 0) break;
    pos += used;
  }
  held_.erase(0, pos);
  if (at_end) skipping_ = false;  // a pause ends any sequence
}

void KeyDecoder::Feed(std::string_view bytes, KeySink& sink) {
  held_.append(bytes);
  Decode(false, sink);
}

void KeyDecoder::Expire(KeySink& sink) { Decode(true, sink); }

}  // namespace szotar
