// The 80x25 text console and its keyboard: a grid of CWI-2 cells with
// colours, a cursor with a shape, a key queue and a line editor. Screens talk
// only to this; a Device shows it and supplies the keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/device.h"

namespace szotar {

inline constexpr std::size_t kLineEditorLimit = 126;

class Console final : private KeySink {
 public:
  explicit Console(Device& device);

  void ClearScreen();
  void MoveCursor(int column, int row);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  void DeleteLine();
  void InsertLine();
  void SetTextColour(int value);
  void SetBackground(int value);
  void WriteChar(std::uint8_t code);
  void WriteText(std::string_view cwi);
  void WriteNumber(long long value);
  void NewLine();

  std::uint8_t ReadKey();
  bool KeyPressed();
  void Delay(int ms);
  // Delays that return at once (--no-animation): the screens run their
  // animations without pauses; waits for keys stay as they are.
  void SetDelaysSkipped(bool skipped) { delays_skipped_ = skipped; }
  std::string ReadLine();

  std::uint16_t ReadCursorShape() const { return cursor_shape_; }
  void SetCursorShape(std::uint16_t shape) { cursor_shape_ = shape; }
  void SetBreakCheck(bool on);
  bool BreakCheck() const { return break_check_; }

  // A presentation point outside a delay or a key wait (before the program ends).
  void Present();

  const Cell& At(int column, int row) const { return grid_[CellIndex(column, row)]; }
  const Grid& grid() const { return grid_; }
  int TextColour() const { return colour_; }
  bool Blinking() const { return blink_; }
  int Background() const { return background_; }

 private:
  void Key(std::uint8_t code) override;
  void ExtendedKey(std::uint8_t scan) override;
  void BreakKey() override;

  Cell Blank() const;
  void BlankRow(int row);
  void ScrollUp();
  void LineFeed();
  void Put(std::uint8_t code);
  void ActOnBreak();
  std::uint8_t NextCode();

  Device& device_;
  Grid grid_{};
  int column_ = 1;
  int row_ = 1;
  std::uint8_t colour_ = 7;
  std::uint8_t background_ = 0;
  bool blink_ = false;
  std::uint16_t cursor_shape_ = kUnderlineCursor;
  bool break_check_ = true;
  bool delays_skipped_ = false;
  bool break_pending_ = false;
  std::deque<std::uint8_t> keys_;
  std::string previous_line_;
};

}  // namespace szotar
