// A scripted console device for tests: keys arrive at virtual times, Delay
// advances a virtual clock without sleeping, and what would be shown is kept
// for inspection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/device.h"

namespace szotar {

// Thrown when a screen waits for a key that the script does not hold.
struct ScriptEnded {};

class HeadlessDevice final : public Device {
 public:
  struct Step {
    std::int64_t at_ms;
    enum Kind { kKey, kExtended, kBreak } kind;
    std::uint8_t code;
  };

  // Keys typed at virtual time `at_ms` (readable UTF-8, converted to CWI-2).
  void Type(std::int64_t at_ms, std::string_view utf8);
  void TypeCode(std::int64_t at_ms, std::uint8_t code);
  void Press(std::int64_t at_ms, std::uint8_t scan);  // an extended key
  void Break(std::int64_t at_ms);
  // Keys typed once the clock has reached the time of the last scheduled key.
  void Type(std::string_view utf8) { Type(LastTime(), utf8); }
  void Press(std::uint8_t scan) { Press(LastTime(), scan); }

  std::int64_t Now() const { return now_ms_; }
  const std::vector<std::int64_t>& Bells() const { return bells_; }
  const std::vector<int>& Delays() const { return delays_; }
  int Presentations() const { return presentations_; }
  std::size_t PendingKeys() const { return script_.size() - next_; }
  // Called at every presentation point, with the virtual time.
  std::function<void(const ScreenView&, std::int64_t)> on_present;

  void Present(const ScreenView& view) override;
  void Bell() override { bells_.push_back(now_ms_); }
  void Poll(KeySink& sink) override;
  void WaitForKey(KeySink& sink) override;
  void Sleep(int ms, KeySink& sink) override;

 private:
  std::int64_t LastTime() const { return script_.empty() ? now_ms_ : script_.back().at_ms; }
  void Add(Step step);
  void Deliver(KeySink& sink);

  std::vector<Step> script_;
  std::size_t next_ = 0;
  std::int64_t now_ms_ = 0;
  std::vector<std::int64_t> bells_;
  std::vector<int> delays_;
  int presentations_ = 0;
};

// Reading the console back in tests.
std::string RowText(const Console& console, int row);                         // UTF-8, 80 glyphs
std::string TextAt(const Console& console, int column, int row, int length);  // UTF-8
// The text colour of every cell of a run, or -1 if they differ.
int ColourOf(const Console& console, int column, int row, int length);

}  // namespace szotar
