// The console shown on the real terminal (/dev/tty, or standard input and
// output where there is no controlling terminal): raw mode, the
// alternate screen, the grid drawn in the terminal's character set (from the
// locale) and colours (from what it can show), keys decoded into the PC's
// codes. The terminal is restored on every way out.
#pragma once

#include <memory>
#include <string>

#include "console/device.h"

namespace szotar {

class TerminalDevice final : public Device {
 public:
  // nullptr, with the reason in *error (one line), when there is neither a
  // controlling terminal nor one on standard input and output, or it cannot
  // show the screens (TERM unset, dumb). A terminal smaller than the
  // console is asked to grow.
  static std::unique_ptr<TerminalDevice> Open(std::string* error);
  ~TerminalDevice() override;

  // Leaves raw mode and the alternate screen (idempotent).
  void Restore();

  void Present(const ScreenView& view) override;
  void Bell() override;
  void Poll(KeySink& sink) override;
  void WaitForKey(KeySink& sink) override;
  void Sleep(int ms, KeySink& sink) override;

 private:
  struct State;
  explicit TerminalDevice(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace szotar
