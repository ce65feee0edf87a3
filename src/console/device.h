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

// Everything a device needs to show the console.
struct ScreenView {
  const Grid& grid;
  int cursor_column;
  int cursor_row;
  std::uint16_t cursor_shape;  // 0x2000 set: hidden
};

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
