#include "console/console.h"

#include <algorithm>

#include "console/program_exit.h"

namespace szotar {

namespace {
constexpr std::uint8_t kBell = 7, kBackspace = 8, kLineFeed = 10, kReturn = 13, kEscape = 27;
constexpr std::uint8_t kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19;
}  // namespace

Console::Console(Device& device) : device_(device) { grid_.fill(Blank()); }

Cell Console::Blank() const { return Cell{' ', colour_, background_, blink_}; }

void Console::BlankRow(int row) {
  std::fill_n(grid_.begin() + CellIndex(1, row), kColumns, Blank());
}

void Console::ClearScreen() {
  grid_.fill(Blank());
  column_ = 1;
  row_ = 1;
}

void Console::MoveCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void Console::DeleteLine() {
  if (row_ < kRows)
    std::copy(grid_.begin() + CellIndex(1, row_ + 1), grid_.end(),
              grid_.begin() + CellIndex(1, row_));
  BlankRow(kRows);
}

void Console::InsertLine() {
  std::copy_backward(grid_.begin() + CellIndex(1, row_), grid_.begin() + CellIndex(1, kRows),
                     grid_.end());
  BlankRow(row_);
}

void Console::SetTextColour(int value) {
  const int byte = value & 0xFF;
  colour_ = static_cast<std::uint8_t>(byte & 0x0F);
  blink_ = byte > 15;
}

void Console::SetBackground(int value) { background_ = static_cast<std::uint8_t>(value & 0x07); }

void Console::ScrollUp() {
  std::copy(grid_.begin() + kColumns, grid_.end(), grid_.begin());
  BlankRow(kRows);
}

void Console::LineFeed() {
  if (row_ == kRows)
    ScrollUp();
  else
    ++row_;
}

void Console::Put(std::uint8_t code) {
  switch (code) {
    case kBell:
      device_.Bell();
      return;
    case kBackspace:
      if (column_ > 1) --column_;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kReturn:
      column_ = 1;
      return;
    default:
      grid_[CellIndex(column_, row_)] = Cell{code, colour_, background_, blink_};
      if (++column_ > kColumns) {
        column_ = 1;
        LineFeed();
      }
  }
}

void Console::WriteChar(std::uint8_t code) {
  if (break_pending_) ActOnBreak();
  Put(code);
}

void Console::WriteText(std::string_view cwi) {
  if (break_pending_) ActOnBreak();
  for (const char c : cwi) Put(static_cast<std::uint8_t>(c));
}

void Console::WriteNumber(long long value) { WriteText(std::to_string(value)); }

void Console::NewLine() {
  if (break_pending_) ActOnBreak();
  column_ = 1;
  LineFeed();
}

// Ctrl-Break while the check is on: the waiting keys are dropped, "^C" is
// written and the program ends with status 255.
void Console::ActOnBreak() {
  break_pending_ = false;
  keys_.clear();
  Put('^');
  Put('C');
  column_ = 1;
  LineFeed();
  Present();
  throw ProgramExit{255, ""};
}

// A Ctrl-Break pressed while the check was on counts, even if the device
// has not handed it over yet: it then acts at the next write or read.
void Console::SetBreakCheck(bool on) {
  if (break_check_ && !on) device_.Poll(*this);
  break_check_ = on;
}

void Console::Key(std::uint8_t code) { keys_.push_back(code); }

void Console::ExtendedKey(std::uint8_t scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
}

void Console::BreakKey() {
  if (break_check_)
    break_pending_ = true;
  else
    keys_.push_back(3);
}

void Console::Present() { device_.Present(ScreenView{grid_, column_, row_, cursor_shape_}); }

std::uint8_t Console::NextCode() {
  for (;;) {
    if (break_pending_) ActOnBreak();
    if (!keys_.empty()) {
      const std::uint8_t code = keys_.front();
      keys_.pop_front();
      return code;
    }
    Present();
    device_.WaitForKey(*this);
  }
}

std::uint8_t Console::ReadKey() { return NextCode(); }

bool Console::KeyPressed() {
  if (keys_.empty()) device_.Poll(*this);
  return !keys_.empty();
}

void Console::Delay(int ms) {
  if (delays_skipped_) return;  // shown at the next key wait
  Present();
  device_.Sleep(ms, *this);
}

std::string Console::ReadLine() {
  std::string line;
  const auto erase_last = [&] {
    if (line.empty()) return;
    line.pop_back();
    // The echo is removed only on the current row: never back over a wrap.
    if (column_ > 1) {
      --column_;
      grid_[CellIndex(column_, row_)] = Blank();
    }
  };
  const auto append = [&](std::uint8_t code) {
    if (line.size() >= kLineEditorLimit) return;
    line += static_cast<char>(code);
    Put(code);
  };
  for (;;) {
    const std::uint8_t code = NextCode();
    if (code == 0) {  // an extended key: its scan code is no character
      NextCode();
      continue;
    }
    if (code == kReturn) break;
    if (code >= 32) {
      append(code);
    } else if (code == kBackspace || code == kCtrlS) {
      erase_last();
    } else if (code == kEscape || code == kCtrlA) {
      while (!line.empty()) erase_last();
    } else if (code == kCtrlD) {
      if (line.size() < previous_line_.size())
        append(static_cast<std::uint8_t>(previous_line_[line.size()]));
    } else if (code == kCtrlF) {
      while (line.size() < previous_line_.size() && line.size() < kLineEditorLimit)
        append(static_cast<std::uint8_t>(previous_line_[line.size()]));
    }
  }
  previous_line_ = line;
  column_ = 1;
  LineFeed();
  return line;
}

}  // namespace szotar
