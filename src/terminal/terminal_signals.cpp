#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace szotar::terminal_signals {

namespace {

// Everything a handler touches is prepared before the handlers go in.
std::atomic<bool> g_taken{false};
int g_fd = -1;      // the settings' terminal
int g_out_fd = -1;  // where the screen goes
termios g_saved{};
char g_leave[256];
std::size_t g_leave_size = 0;
// The size the terminal was asked to take, and the bytes that ask for the
// old one; 0 columns when there is nothing to give back.
std::atomic<int> g_set_columns{0};
int g_set_rows = 0;
char g_old_size[32];
std::size_t g_old_size_size = 0;
int g_wake[2] = {-1, -1};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_continued{false};
std::atomic<int> g_interrupts{0};

bool g_installed = false;
std::terminate_handler g_previous_terminate = nullptr;
struct sigaction g_previous[NSIG];
bool g_replaced[NSIG] = {};

// Ending the program: give the terminal back, then let the signal act.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE,
                                  SIGILL,  SIGABRT, SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ};

void Wake() {
  if (g_wake[1] < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written =
      write(g_wake[1], &byte, 1);  // a full pipe is awake already
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnEndingSignal(int sig) {
  GiveBack();
  sigaction(sig, &g_previous[sig], nullptr);
  Unblock(sig);
  raise(sig);
  // Still here: the earlier action was a handler that returned, or a crash
  // signal that will come again from the faulting instruction.
}

void OnWakingSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGINT) g_interrupts.fetch_add(1);
  if (sig == SIGWINCH) g_resized.store(true);
  if (sig == SIGCONT) g_continued.store(true);
  Wake();
  errno = saved_errno;
}

void OnStop(int) {
  const int saved_errno = errno;
  const bool was_taken = g_taken.load();
  GiveBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  Unblock(SIGTSTP);
  raise(SIGTSTP);
  // Continued: the main loop takes the terminal again and repaints.
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  if (was_taken) {
    g_continued.store(true);
    Wake();
  }
  errno = saved_errno;
}

void InstallHandler(int sig, void (*handler)(int), bool keep_ignored) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  if (keep_ignored && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(sig, &action, &g_previous[sig]) == 0) g_replaced[sig] = true;
}

[[noreturn]] void OnTerminate() {
  GiveBack();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void GiveBackAtExit() { GiveBack(); }

void WriteAll(const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(g_out_fd, bytes + done, size - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // the terminal is gone: nothing more to do
  }
}

}  // namespace

void Install(int tty_fd, int out_fd, const termios& saved, std::string_view leave_sequence) {
  g_fd = tty_fd;
  g_out_fd = out_fd;
  g_saved = saved;
  g_leave_size = std::min(leave_sequence.size(), sizeof g_leave);
  std::memcpy(g_leave, leave_sequence.data(), g_leave_size);
  if (g_installed) return;
  g_installed = true;
  if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  for (const int sig : kEndingSignals) InstallHandler(sig, OnEndingSignal, true);
  InstallHandler(SIGINT, OnWakingSignal, true);
  InstallHandler(SIGTSTP, OnStop, true);
  InstallHandler(SIGWINCH, OnWakingSignal, false);
  InstallHandler(SIGCONT, OnWakingSignal, false);
  g_previous_terminate = std::set_terminate(OnTerminate);
  static const bool registered = std::atexit(GiveBackAtExit) == 0;
  (void)registered;
}

void GiveSizeBack(int set_columns, int set_rows, std::string_view old_size_sequence) {
  g_set_columns.store(0);
  g_old_size_size = std::min(old_size_sequence.size(), sizeof g_old_size);
  std::memcpy(g_old_size, old_size_sequence.data(), g_old_size_size);
  g_set_rows = set_rows;
  g_set_columns.store(set_columns);
}

void MarkTaken() { g_taken.store(true); }
bool Taken() { return g_taken.load(); }

void GiveBack() {
  // No handler may cut in half-way (and end the program before the terminal
  // is back).
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  if (!g_taken.exchange(false)) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  const int saved_errno = errno;
  WriteAll(g_leave, g_leave_size);
  // The old size back, unless the size changed since it was set.
  if (const int columns = g_set_columns.exchange(0); columns > 0) {
    winsize size{};
    if (ioctl(g_out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col == columns &&
        size.ws_row == g_set_rows)
      WriteAll(g_old_size, g_old_size_size);
  }
  // Keys typed but never read are dropped, not handed to the shell.
  tcsetattr(g_fd, TCSAFLUSH, &g_saved);
  errno = saved_errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void Uninstall() {
  if (!g_installed) return;
  g_installed = false;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!g_replaced[sig]) continue;
    sigaction(sig, &g_previous[sig], nullptr);
    g_replaced[sig] = false;
  }
  std::set_terminate(g_previous_terminate);
  for (int& fd : g_wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int WakeFd() { return g_wake[0]; }

Events TakeEvents() {
  char buffer[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
  Events events;
  events.resized = g_resized.exchange(false);
  events.continued = g_continued.exchange(false);
  events.interrupts = g_interrupts.exchange(0);
  return events;
}

}  // namespace szotar::terminal_signals
