// Turns the bytes a terminal sends for key presses into the PC keyboard's
// codes: ordinary character codes (CWI-2), extended keys (0, then a scan
// code) and Ctrl-Break. Pure: no I/O, no clock; the caller tells it when the
// short wait for the rest of a sequence has run out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"

namespace szotar {

class KeyDecoder {
 public:
  // Characters come as UTF-8.
  KeyDecoder() = default;
  // Characters come in an 8-bit set: `byte_codes` holds the CWI-2 code of
  // each byte (-1: none, and the byte is dropped).
  explicit KeyDecoder(const std::array<std::int16_t, 256>& byte_codes) : byte_codes_(byte_codes) {}

  // Hands every complete key in the bytes held so far plus `bytes` to `sink`;
  // an incomplete sequence at the end (a lone Esc, a sequence cut short, part
  // of a UTF-8 character) is held back for the next call.
  void Feed(std::string_view bytes, KeySink& sink);

  // True while something is held back.
  bool Pending() const { return !held_.empty(); }

  // The wait for more bytes ran out: decide what is held as it stands (a lone
  // ESC is the Esc key; a sequence cut short is dropped).
  void Expire(KeySink& sink);

 private:
  void Decode(bool at_end, KeySink& sink);

  std::optional<std::array<std::int16_t, 256>> byte_codes_;
  std::string held_;
  bool skipping_ = false;  // inside a sequence too long to be a key
};

}  // namespace szotar
