#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "terminal/key_decoder.h"
#include "terminal/locale_codeset.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_renderer.h"
#include "terminal/terminal_signals.h"

namespace szotar {

namespace {

// How long a lone ESC, or a sequence cut short, waits for the rest.
constexpr std::int64_t kEscapeTimeoutMs = 25;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Passes keys on and counts them, so that a wait knows when it is over.
class CountingSink final : public KeySink {
 public:
  explicit CountingSink(KeySink& inner) : inner_(inner) {}
  int count() const { return count_; }
  void Key(std::uint8_t code) override { ++count_, inner_.Key(code); }
  void ExtendedKey(std::uint8_t scan) override { ++count_, inner_.ExtendedKey(scan); }
  void BreakKey() override { ++count_, inner_.BreakKey(); }

 private:
  KeySink& inner_;
  int count_ = 0;
};

// Takes keys and forgets them.
class DroppingSink final : public KeySink {
 public:
  void Key(std::uint8_t) override {}
  void ExtendedKey(std::uint8_t) override {}
  void BreakKey() override {}
};

// The keys of the notice shown before the first screen: q and Esc leave
// (status 1), Ctrl-C too (255, as before the title); the others are dropped.
// Once the program is on its way out, what follows is dropped too: the
// last presentation must not throw again.
class LeavingSink final : public KeySink {
 public:
  void Key(std::uint8_t code) override {
    if (code == 'q' || code == 'Q' || code == kEscape) Leave(1);
  }
  void ExtendedKey(std::uint8_t) override {}
  void BreakKey() override { Leave(255); }

 private:
  static constexpr std::uint8_t kEscape = 27;
  void Leave(int status) {
    if (left_) return;
    left_ = true;
    throw ProgramExit{status, ""};
  }
  bool left_ = false;
};

[[noreturn]] void TerminalGone() { throw ProgramExit{1, "szotar: the terminal was closed"}; }

// How long the terminal has to grow when asked to.
constexpr std::int64_t kGrowWaitMs = 500;
// How often the size is read where no SIGWINCH comes (no controlling terminal).
constexpr int kSizePollMs = 200;

winsize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = winsize{};
  return size;
}

}  // namespace

struct TerminalDevice::State {
  State(TerminalKind kind, const TerminalCharset& charset)
      : renderer(kind, charset),
        decoder(charset.key_codes() ? KeyDecoder(*charset.key_codes()) : KeyDecoder()) {}

  int fd = -1;             // keys come from here, and the settings are its
  int out_fd = -1;         // the screen goes here (the same terminal)
  bool poll_size = false;  // no SIGWINCH can come: the size is read now and then
  std::int64_t size_read_ms = 0;
  termios saved{};
  TerminalRenderer renderer;
  KeyDecoder decoder;
  std::int64_t held_since_ms = 0;  // when the decoder last received bytes it holds
  int bells = 0;
  int breaks = 0;  // SIGINTs not handed over yet
  bool restored = false;
  // The last view presented, to repaint after a resize or a stop.
  Grid grid{};
  int cursor_column = 1;
  int cursor_row = 1;
  std::uint16_t cursor_shape = 0;
  bool have_view = false;
  DroppingSink dropping;
  LeavingSink leaving;

  KeySink& SinkFor(KeySink& wanted);
  void Take();
  void ApplyRawMode();
  void ReadSize();
  void GrowIfSmall();
  bool SizeChanged();
  void Write(std::string_view bytes);
  void Repaint();
  void HandleEvents(KeySink* sink);
  void ReadInput(KeySink& sink);
  void ExpireIfDue(KeySink& sink);
  void Pump(KeySink& sink);
  int EscapeWait() const;
  void Block(int timeout_ms);
};

// Raw mode: no echo, no line editing, no signal keys (Ctrl-C, Ctrl-Z and
// Ctrl-Backslash arrive as keys), no flow control (Ctrl-S, Ctrl-Q too), CR
// not turned into LF, output not post-processed.
void TerminalDevice::State::ApplyRawMode() {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL);
  raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN | ICANON | ECHO);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
}

// While the terminal is too small, the user sees a notice and not what the
// keys would do: they are dropped, so that none acts unseen; before the
// first screen the notice's keys leave.
KeySink& TerminalDevice::State::SinkFor(KeySink& wanted) {
  if (renderer.Fits()) return wanted;
  if (renderer.ScreenDrawn()) return dropping;
  return leaving;
}

void TerminalDevice::State::Take() {
  terminal_signals::MarkTaken();
  ApplyRawMode();
  Write(renderer.EnterSequence());
}

void TerminalDevice::State::ReadSize() {
  const winsize size = SizeOf(out_fd);
  size_read_ms = NowMs();
  if (size.ws_col > 0 && size.ws_row > 0)
    renderer.SetSize(size.ws_col, size.ws_row);
  else
    renderer.SetSize(kColumns, kRows);
}

// A terminal smaller than the console is asked to grow (xterm's window
// operation; VTE and xterm with its window operations allowed honour it,
// others pass it over), only in the dimension that falls short, and given
// a moment to do so. The old size is given back on the way out, but only
// while the terminal still has the size set here: a size the user chose
// since is theirs.
void TerminalDevice::State::GrowIfSmall() {
  if (renderer.Fits() || renderer.kind() == TerminalKind::kLinuxConsole) return;
  const int old_columns = renderer.columns(), old_rows = renderer.rows();
  const int columns = std::max(old_columns, kColumns), rows = std::max(old_rows, kRows);
  const auto resize = [](int to_rows, int to_columns) {
    return "\x1b[8;" + std::to_string(to_rows) + ";" + std::to_string(to_columns) + "t";
  };
  terminal_signals::GiveSizeBack(columns, rows, resize(old_rows, old_columns));
  Write(resize(rows, columns));
  const std::int64_t deadline = NowMs() + kGrowWaitMs;
  for (;;) {
    const winsize size = SizeOf(out_fd);
    if (size.ws_col == columns && size.ws_row == rows) break;
    const std::int64_t now = NowMs();
    if (now >= deadline) break;
    // A sleep that a signal cuts short. Not on the self-pipe: once a
    // SIGWINCH has made it readable it stays so until the main loop takes
    // the event, and the wait would spin.
    poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(20, deadline - now)));
  }
  ReadSize();
}

// Where no SIGWINCH comes, the size is read now and then instead.
bool TerminalDevice::State::SizeChanged() {
  if (!poll_size || NowMs() - size_read_ms < kSizePollMs) return false;
  size_read_ms = NowMs();
  const winsize size = SizeOf(out_fd);
  return size.ws_col > 0 && size.ws_row > 0 &&
         (size.ws_col != renderer.columns() || size.ws_row != renderer.rows());
}

// One write per frame, carried on over interruptions and short writes.
void TerminalDevice::State::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(out_fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{out_fd, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      return;  // the terminal is gone; reading will notice
    }
  }
}

void TerminalDevice::State::Repaint() {
  if (!have_view || restored) return;
  Write(renderer.Frame(ScreenView{grid, cursor_column, cursor_row, cursor_shape}, 0));
}

void TerminalDevice::State::HandleEvents(KeySink* sink) {
  terminal_signals::Events events = terminal_signals::TakeEvents();
  if (SizeChanged()) events.resized = true;
  breaks += events.interrupts;
  bool taken_again = false;
  if (!restored && events.continued) {
    // After SIGTSTP the terminal was given back; after SIGSTOP it is still
    // ours, but the shell may have changed its settings meanwhile.
    if (terminal_signals::Taken()) {
      ApplyRawMode();
    } else {
      Take();
      taken_again = true;
    }
  }
  if (events.resized || events.continued) {
    // What was typed while the notice was shown, up to the resize, was typed
    // blind: dropped, whether or not it was read yet.
    if (!renderer.Fits()) {
      DroppingSink dropped;
      ReadInput(dropped);
    }
    ReadSize();
    // The old size was given back with the terminal: ask again.
    if (taken_again) GrowIfSmall();
    Repaint();
  }
  if (sink == nullptr) return;
  for (; breaks > 0; --breaks) SinkFor(*sink).BreakKey();
}

void TerminalDevice::State::ReadInput(KeySink& wanted) {
  KeySink& sink = SinkFor(wanted);
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    const int ready = poll(&in, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (in.revents & POLLIN) {
      char buffer[1024];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), sink);
        if (decoder.Pending()) held_since_ms = NowMs();
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      TerminalGone();
    }
    if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
    return;
  }
}

void TerminalDevice::State::ExpireIfDue(KeySink& wanted) {
  if (!decoder.Pending() || NowMs() - held_since_ms < kEscapeTimeoutMs) return;
  decoder.Expire(SinkFor(wanted));
}

void TerminalDevice::State::Pump(KeySink& sink) {
  HandleEvents(&sink);
  ReadInput(sink);
  ExpireIfDue(sink);
}

// Milliseconds until what the decoder holds is decided, or -1.
int TerminalDevice::State::EscapeWait() const {
  if (!decoder.Pending()) return -1;
  return static_cast<int>(std::max<std::int64_t>(0, held_since_ms + kEscapeTimeoutMs - NowMs()));
}

// Sleeps in poll() until a key, a signal's wake-up or the timeout (or the
// next look at the size, where that must be polled).
void TerminalDevice::State::Block(int timeout_ms) {
  if (poll_size && (timeout_ms < 0 || timeout_ms > kSizePollMs)) timeout_ms = kSizePollMs;
  pollfd fds[2] = {{fd, POLLIN, 0}, {terminal_signals::WakeFd(), POLLIN, 0}};
  poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
}

TerminalDevice::TerminalDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

namespace {

// The terminal to draw on: the controlling terminal, or else standard input
// and output where both are one terminal (as after "su - user -c", which
// leaves them but not the controlling terminal). `in` reads the keys and
// holds the settings, `out` takes the screen; nothing on error.
struct TerminalFds {
  int in = -1;
  int out = -1;
  bool controlling = true;
};

bool SameTerminal(int a, int b) {
  struct stat sa {
  }, sb{};
  return isatty(a) && isatty(b) && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 &&
         sa.st_rdev == sb.st_rdev;
}

std::optional<TerminalFds> OpenTerminal(std::string* error) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return TerminalFds{fd, fd, true};
  const int tty_errno = errno;
  if (SameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    const int in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int out = in < 0 ? -1 : fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out >= 0) return TerminalFds{in, out, false};
    if (in >= 0) close(in);
  }
  *error = std::string("no controlling terminal (/dev/tty: ") + std::strerror(tty_errno) +
           "), and standard input and output are not one terminal";
  return std::nullopt;
}

void CloseTerminal(const TerminalFds& fds) {
  close(fds.in);
  if (fds.out != fds.in) close(fds.out);
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::Open(std::string* error) {
  const auto fds = OpenTerminal(error);
  if (!fds) return nullptr;
  termios saved{};
  if (tcgetattr(fds->in, &saved) != 0) {
    *error = std::string("no usable terminal (") + std::strerror(errno) + ")";
    CloseTerminal(*fds);
    return nullptr;
  }
  const TerminalEnvironment environment = TerminalEnvironmentFromProcess();
  const TerminfoEntry entry = ReadTerminfo(environment.term);
  const auto kind = ChooseTerminalKind(environment, entry, error);
  const auto charset = kind ? TerminalCharset::For(LocaleCodeset(), entry, error) : std::nullopt;
  if (!charset) {
    CloseTerminal(*fds);
    return nullptr;
  }
  auto state = std::make_unique<State>(*kind, *charset);
  state->fd = fds->in;
  state->out_fd = fds->out;
  state->poll_size = !fds->controlling;
  state->saved = saved;
  // CAN first: a signal may cut a frame inside an escape sequence, and CAN
  // ends it, so the way back is read as it is meant.
  std::string leave = "\x18";
  leave += state->renderer.LeaveSequence();
  terminal_signals::Install(fds->in, fds->out, saved, leave);
  state->Take();
  state->ReadSize();
  state->GrowIfSmall();
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(std::move(state)));
}

TerminalDevice::~TerminalDevice() {
  Restore();
  CloseTerminal(TerminalFds{state_->fd, state_->out_fd});
}

void TerminalDevice::Restore() {
  if (state_->restored) return;
  state_->restored = true;
  terminal_signals::GiveBack();
  terminal_signals::Uninstall();
}

void TerminalDevice::Present(const ScreenView& view) {
  State& s = *state_;
  s.HandleEvents(nullptr);
  s.grid = view.grid;
  s.cursor_column = view.cursor_column;
  s.cursor_row = view.cursor_row;
  s.cursor_shape = view.cursor_shape;
  s.have_view = true;
  if (s.restored) return;
  s.Write(s.renderer.Frame(view, s.bells));
  s.bells = 0;
}

void TerminalDevice::Bell() { ++state_->bells; }

void TerminalDevice::Poll(KeySink& sink) { state_->Pump(sink); }

void TerminalDevice::WaitForKey(KeySink& sink) {
  CountingSink counting(sink);
  for (;;) {
    state_->Pump(counting);
    if (counting.count() > 0) return;
    state_->Block(state_->EscapeWait());
  }
}

void TerminalDevice::Sleep(int ms, KeySink& sink) {
  const std::int64_t deadline = NowMs() + std::max(ms, 0);
  for (;;) {
    state_->Pump(sink);
    const std::int64_t now = NowMs();
    if (now >= deadline) return;
    int wait = static_cast<int>(deadline - now);
    if (const int escape = state_->EscapeWait(); escape >= 0) wait = std::min(wait, escape);
    state_->Block(wait);
  }
}

}  // namespace szotar
