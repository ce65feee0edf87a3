// libFuzzer target for the key decoder. Whatever bytes a terminal (or a
// paste, or line noise) delivers, cut wherever a read happens to end:
// - the decoder never crashes and never hands over a code no key has
//   (no NUL, no 3 but as Ctrl-Break, no 10 or 127, only known scan codes);
// - the keys do not depend on where the reads were cut;
// - after the Esc timeout nothing is held back.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/key_decoder.h"

namespace {

using szotar::KeyDecoder;

// Every scan code the decoder may give (the PC's codes of the keys it knows).
std::bitset<256> KnownScanCodes() {
  std::bitset<256> known;
  for (int code : {14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  30,  31,  32,
                   33,  34,  35,  36,  37,  38,  44,  45,  46,  47,  48,  49,  50,  71,  72,
                   73,  75,  77,  79,  80,  81,  82,  83,  115, 116, 117, 118, 119, 132, 141,
                   145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163})
    known.set(static_cast<std::size_t>(code));
  for (int code = 59; code <= 68; ++code) known.set(static_cast<std::size_t>(code));  // F1-F10
  for (int code = 84; code <= 113; ++code)
    known.set(static_cast<std::size_t>(code));  // Shift/Ctrl/Alt+F1-F10
  for (int code = 120; code <= 131; ++code)
    known.set(static_cast<std::size_t>(code));  // Alt+digits, -, =
  for (int code = 133; code <= 140; ++code)
    known.set(static_cast<std::size_t>(code));  // F11, F12 and modified
  return known;
}

class CheckingSink final : public szotar::KeySink {
 public:
  void Key(std::uint8_t code) override {
    if (code == 0 || code == 3 || code == 10 || code == 127) std::abort();
    keys += 'K';
    keys += static_cast<char>(code);
  }
  void ExtendedKey(std::uint8_t scan) override {
    static const std::bitset<256> known = KnownScanCodes();
    if (!known.test(scan)) std::abort();
    keys += 'X';
    keys += static_cast<char>(scan);
  }
  void BreakKey() override { keys += 'B'; }
  std::string keys;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the reads are cut; the rest is the input.
  const unsigned cuts = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder whole;
  CheckingSink whole_keys;
  whole.Feed(input, whole_keys);
  whole.Expire(whole_keys);
  if (whole.Pending()) std::abort();

  KeyDecoder pieces;
  CheckingSink piece_keys;
  unsigned state = cuts * 2654435761u + 1;
  for (std::size_t pos = 0; pos < input.size();) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = 1 + (state >> 16) % 7;
    pieces.Feed(input.substr(pos, length), piece_keys);
    pos += length;
  }
  pieces.Expire(piece_keys);
  if (pieces.Pending() || piece_keys.keys != whole_keys.keys) std::abort();

  // Timeouts anywhere: still only valid codes, nothing held at the end.
  KeyDecoder paused;
  CheckingSink paused_keys;
  for (std::size_t pos = 0; pos < input.size(); ++pos) {
    paused.Feed(input.substr(pos, 1), paused_keys);
    if ((cuts >> (pos % 8)) & 1) paused.Expire(paused_keys);
  }
  paused.Expire(paused_keys);
  if (paused.Pending()) std::abort();
  return 0;
}
