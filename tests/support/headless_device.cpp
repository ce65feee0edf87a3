#include "support/headless_device.h"

#include <algorithm>
#include <stdexcept>

#include "charset/charset.h"

namespace szotar {

void HeadlessDevice::Add(Step step) {
  // Keep the script in time order; steps at the same time keep their order.
  const auto pos =
      std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), step,
                       [](const Step& a, const Step& b) { return a.at_ms < b.at_ms; });
  script_.insert(pos, step);
}

void HeadlessDevice::Type(std::int64_t at_ms, std::string_view utf8) {
  // Control characters (Enter as "\r", Esc as "\x1b") are keys too.
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, pos);
    const int code = c < 0x20 ? static_cast<int>(c) : CwiFromUnicode(c);
    if (code < 0) throw std::invalid_argument("key text without a CWI-2 code");
    Add({at_ms, Step::kKey, static_cast<std::uint8_t>(code)});
  }
}

void HeadlessDevice::TypeCode(std::int64_t at_ms, std::uint8_t code) {
  Add({at_ms, Step::kKey, code});
}
void HeadlessDevice::Press(std::int64_t at_ms, std::uint8_t scan) {
  Add({at_ms, Step::kExtended, scan});
}
void HeadlessDevice::Break(std::int64_t at_ms) { Add({at_ms, Step::kBreak, 0}); }

void HeadlessDevice::Present(const ScreenView& view) {
  ++presentations_;
  if (on_present) on_present(view, now_ms_);
}

void HeadlessDevice::Deliver(KeySink& sink) {
  while (next_ < script_.size() && script_[next_].at_ms <= now_ms_) {
    const Step& step = script_[next_++];
    switch (step.kind) {
      case Step::kKey:
        sink.Key(step.code);
        break;
      case Step::kExtended:
        sink.ExtendedKey(step.code);
        break;
      case Step::kBreak:
        sink.BreakKey();
        break;
    }
  }
}

void HeadlessDevice::Poll(KeySink& sink) { Deliver(sink); }

void HeadlessDevice::WaitForKey(KeySink& sink) {
  if (next_ == script_.size()) throw ScriptEnded{};
  now_ms_ = std::max(now_ms_, script_[next_].at_ms);
  Deliver(sink);
}

void HeadlessDevice::Sleep(int ms, KeySink& sink) {
  delays_.push_back(ms);
  now_ms_ += ms;
  Deliver(sink);
}

std::string TextAt(const Console& console, int column, int row, int length) {
  std::string out;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    AppendUtf8(out, kCwiGlyphs[console.At(c, row).code]);
  return out;
}

std::string RowText(const Console& console, int row) { return TextAt(console, 1, row, kColumns); }

int ColourOf(const Console& console, int column, int row, int length) {
  const int colour = console.At(column, row).colour;
  for (int c = column; c < column + length; ++c)
    if (console.At(c, row).colour != colour) return -1;
  return colour;
}

}  // namespace szotar
