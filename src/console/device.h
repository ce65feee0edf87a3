// What the console needs of a screen and keyboard: the real terminal and the
// scripted test device both implement it.
#pragma once

#include <array>
#include <cstdint>

namespace szotar {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t colour = 7;      // text colour 0-15
  std::uint8_t background = 0;  // 0-7
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Grid = std::array<Cell, kColumns * kRows>;

// Index of the 1-based cell (column, row) in a Grid.
constexpr int CellIndex(int column, int row) { return (row - 1) * kColumns + (column - 1); }

// The cursor's shape as the PC's video BIOS takes it: the start line in the
// high byte, the end line in the low byte; the bit kHiddenCursor hides it.
inline constexpr std::uint16_t kHiddenCursor = 0x2000;
inline constexpr std::uint16_t kUnderlineCursor = 0x0607;

// Everything a device needs to show the console.
struct ScreenView {
  const Grid& grid;
  int cursor_column;
  int cursor_row;
  std::uint16_t cursor_shape;
};

// The PC keyboard's scan codes of the extended keys, which a device reports
// as 0 and then the code.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kShiftTab = 15, kAltBackspace = 14;

// The codes of a key held with Shift, Ctrl or Alt; 0 where the PC has none
// of its own for the combination, which then reports the key's own code.
struct Modified {
  std::uint8_t shift = 0, ctrl = 0, alt = 0;
};
constexpr Modified ModifiedCodes(std::uint8_t key) {
  if (key >= kF1 && key <= kF10)
    return {static_cast<std::uint8_t>(key + 25), static_cast<std::uint8_t>(key + 35),
            static_cast<std::uint8_t>(key + 45)};
  if (key == kF11 || key == kF12)
    return {static_cast<std::uint8_t>(key + 2), static_cast<std::uint8_t>(key + 4),
            static_cast<std::uint8_t>(key + 6)};
  const auto alt = static_cast<std::uint8_t>(key + 80);  // the cursor block with Alt
  switch (key) {
    case kHome:
      return {0, 119, alt};
    case kUp:
      return {0, 141, alt};
    case kPgUp:
      return {0, 132, alt};
    case kLeft:
      return {0, 115, alt};
    case kRight:
      return {0, 116, alt};
    case kEnd:
      return {0, 117, alt};
    case kDown:
      return {0, 145, alt};
    case kPgDn:
      return {0, 118, alt};
    case kInsert:
      return {0, 146, alt};
    case kDelete:
      return {0, 147, alt};
    default:
      return {};
  }
}

// Alt with a letter, a digit, - or =: the code of that key, 0 for others.
constexpr std::uint8_t AltCharacter(unsigned char c) {
  constexpr std::uint8_t kLetters[26] = {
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
}  // namespace scan

// Receives the keys a device has decoded, as the PC keyboard reports them.
class KeySink {
 public:
  virtual void Key(std::uint8_t code) = 0;          // an ordinary character code
  virtual void ExtendedKey(std::uint8_t scan) = 0;  // 0, then the scan code
  virtual void BreakKey() = 0;                      // Ctrl-Break (Ctrl-C, SIGINT)

 protected:
  ~KeySink() = default;
};

class Device {
 public:
  virtual ~Device() = default;
  // A presentation point: make the device show `view` as it is now.
  virtual void Present(const ScreenView& view) = 0;
  // Sound the bell (shown with the next presentation).
  virtual void Bell() = 0;
  // Hands over the keys already typed, without waiting.
  virtual void Poll(KeySink& sink) = 0;
  // Waits until at least one key (or Ctrl-Break) has been handed over.
  virtual void WaitForKey(KeySink& sink) = 0;
  // Waits `ms` milliseconds; keys typed meanwhile are handed over, never lost.
  virtual void Sleep(int ms, KeySink& sink) = 0;
};

}  // namespace szotar
