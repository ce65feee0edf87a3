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

// Keypad Enter in application mode: ASCII 13, not an extended key (no
// scan code is 0).
constexpr std::uint8_t kKeypadEnter = 0;

// A key found in a sequence, with the modifiers the sequence itself implies.
struct Found {
  std::uint8_t key;  // the scan code of the key alone, or kKeypadEnter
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
    {1, {scan::kHome, 0}},      {2, {scan::kInsert, 0}},   {3, {scan::kDelete, 0}},
    {4, {scan::kEnd, 0}},       {5, {scan::kPgUp, 0}},     {6, {scan::kPgDn, 0}},
    {7, {scan::kHome, 0}},      {8, {scan::kEnd, 0}},      {11, {scan::kF1, 0}},
    {12, {scan::kF2, 0}},       {13, {scan::kF3, 0}},      {14, {scan::kF4, 0}},
    {15, {scan::kF5, 0}},       {17, {scan::kF6, 0}},      {18, {scan::kF7, 0}},
    {19, {scan::kF8, 0}},       {20, {scan::kF9, 0}},      {21, {scan::kF10, 0}},
    {23, {scan::kF11, 0}},      {24, {scan::kF12, 0}},     {25, {scan::kF3, kShift}},
    {26, {scan::kF4, kShift}},  {28, {scan::kF5, kShift}}, {29, {scan::kF6, kShift}},
    {31, {scan::kF7, kShift}},  {32, {scan::kF8, kShift}}, {33, {scan::kF9, kShift}},
    {34, {scan::kF10, kShift}},
}};

// "CSI [1;m] X" and "SS3 [m] X": keys told by their final byte.
struct LetterKey {
  char final;
  Found found;
};
constexpr std::array<LetterKey, 11> kCsiLetters = {{
    {'A', {scan::kUp, 0}},
    {'B', {scan::kDown, 0}},
    {'C', {scan::kRight, 0}},
    {'D', {scan::kLeft, 0}},
    {'H', {scan::kHome, 0}},
    {'F', {scan::kEnd, 0}},
    {'P', {scan::kF1, 0}},
    {'Q', {scan::kF2, 0}},
    {'R', {scan::kF3, 0}},
    {'S', {scan::kF4, 0}},
    {'Z', {scan::kShiftTab, 0}},
}};
// rxvt: Shift+arrows.
constexpr std::array<LetterKey, 4> kCsiRxvtLetters = {{
    {'a', {scan::kUp, kShift}},
    {'b', {scan::kDown, kShift}},
    {'c', {scan::kRight, kShift}},
    {'d', {scan::kLeft, kShift}},
}};
constexpr std::array<LetterKey, 15> kSs3Letters = {{
    {'A', {scan::kUp, 0}},
    {'B', {scan::kDown, 0}},
    {'C', {scan::kRight, 0}},
    {'D', {scan::kLeft, 0}},
    {'H', {scan::kHome, 0}},
    {'F', {scan::kEnd, 0}},
    {'P', {scan::kF1, 0}},
    {'Q', {scan::kF2, 0}},
    {'R', {scan::kF3, 0}},
    {'S', {scan::kF4, 0}},
    {'M', {kKeypadEnter, 0}},
    // rxvt: Ctrl+arrows.
    {'a', {scan::kUp, kCtrl}},
    {'b', {scan::kDown, kCtrl}},
    {'c', {scan::kRight, kCtrl}},
    {'d', {scan::kLeft, kCtrl}},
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
  if (found.key == kKeypadEnter) {
    sink.Key(13);
    return;
  }
  const scan::Modified codes = scan::ModifiedCodes(found.key);
  const int bits = found.modifiers | extra_modifiers;
  // The PC keyboard gives Alt precedence over Ctrl, and Ctrl over Shift.
  std::uint8_t code = (bits & kAlt)     ? codes.alt
                      : (bits & kCtrl)  ? codes.ctrl
                      : (bits & kShift) ? codes.shift
                                        : found.key;
  if (code == 0) code = found.key;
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
    static constexpr std::uint8_t kF1ToF5[] = {scan::kF1, scan::kF2, scan::kF3, scan::kF4,
                                               scan::kF5};
    if (final >= 'A' && final <= 'E') parsed.found = Found{kF1ToF5[final - 'A'], 0};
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
        sink.ExtendedKey(scan::AltCharacter('O'));
        return 2;
      }
      return in.size();  // cut short: dropped
    case Status::kBroken:
      if (parsed.length == 2 && alt_shift_o) sink.ExtendedKey(scan::AltCharacter('O'));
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
    sink.ExtendedKey(scan::kAltBackspace);
    return 2;
  }
  if (c < 0x20) {  // Esc, then a control key of its own
    sink.Key(27);
    return 1;
  }
  if (c < 0x80) {  // Alt+character: the PC has codes for letters, digits, - and =
    if (const std::uint8_t scan = scan::AltCharacter(c)) sink.ExtendedKey(scan);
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
