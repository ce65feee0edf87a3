// A small terminal for whole-program tests: a pty whose master side the
// test holds. It runs a program on the slave side (as its controlling
// terminal, or only as its standard input and output), keeps everything the
// program writes, and, like a terminal emulator that allows it, takes the
// size a program asks for with the window operation CSI 8 ; rows ; columns t.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace szotar::test_support {

class FakeTerminal {
 public:
  struct Setup {
    int columns = 80;
    int rows = 25;
    bool controlling = true;               // else a new session without a controlling terminal
    bool honours_resize = true;            // takes the size asked for with CSI 8 t
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's own
  };

  FakeTerminal(const std::vector<std::string>& argv, const Setup& setup) : setup_(setup) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(setup.columns);
    size.ws_row = static_cast<unsigned short>(setup.rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    tcgetattr(slave_, &before_);
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) Child(argv);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~FakeTerminal() {
    if (child_ > 0 && !status_) {
      Signal(SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  // Everything the program wrote so far.
  const std::string& output() const { return output_; }
  // The sizes asked for so far, in order, each as "ROWS;COLUMNS".
  const std::vector<std::string>& requests() const { return requests_; }

  // Reads until `text` appears in what was written after `from`; false
  // after `timeout_ms`.
  bool WaitFor(std::string_view text, std::size_t from = 0, int timeout_ms = 5000) {
    return ReadUntil([&] { return output_.find(text, from) != std::string::npos; }, timeout_ms);
  }

  void Type(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("typing failed");
  }

  // The user resizes the window: the controlling terminal's process group
  // gets SIGWINCH from the kernel.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  std::pair<int, int> Size() const {
    winsize size{};
    ioctl(master_, TIOCGWINSZ, &size);
    return {size.ws_col, size.ws_row};
  }

  // To the program: the foreground group where the terminal controls it.
  void Signal(int sig) {
    const pid_t group = setup_.controlling ? tcgetpgrp(master_) : -1;
    if (group > 0 && group != child_)
      kill(-group, sig);
    else
      kill(child_, sig);
  }

  // The program is stopped (by SIGTSTP); true once it is.
  bool WaitStopped(int timeout_ms = 5000) {
    return ReadUntil(
        [&] {
          const pid_t group = tcgetpgrp(master_);
          std::ifstream stat("/proc/" + std::to_string(group) + "/stat");
          std::string pid, name, state;
          stat >> pid >> name >> state;
          return state == "T";
        },
        timeout_ms);
  }

  // The program's wait status once it ended, reading what it writes
  // meanwhile; nullopt when it did not end in time.
  std::optional<int> Wait(int timeout_ms = 5000) {
    ReadUntil(
        [&] {
          int status = 0;
          if (waitpid(child_, &status, WNOHANG) == child_) status_ = status;
          return status_.has_value();
        },
        timeout_ms);
    ReadAvailable();
    return status_;
  }

  // The terminal's settings are those it had before the program ran.
  bool SettingsAsBefore() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag;
  }

 private:
  // As a shell with job control has it: the session's leader waits, the
  // program runs in a process group of its own in the foreground, so that
  // a stop signal stops it (in an orphaned group it would be discarded).
  // The leader ends as the program did.
  [[noreturn]] void Child(const std::vector<std::string>& argv) {
    close(master_);
    setsid();
    if (setup_.controlling) {
      ioctl(slave_, TIOCSCTTY, 0);
      const pid_t program = fork();
      if (program < 0) _exit(126);
      if (program > 0) {
        setpgid(program, program);
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
          signal(WTERMSIG(status), SIG_DFL);
          raise(WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
      }
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave_, getpid());
      signal(SIGTTOU, SIG_DFL);
    }
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    if (slave_ > STDERR_FILENO) close(slave_);
    for (const std::string& variable : setup_.environment) putenv(strdup(variable.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  template <typename Done>
  bool ReadUntil(Done done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      ReadAvailable();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd in{master_, POLLIN, 0};
      poll(&in, 1, 20);
    }
  }

  void ReadAvailable() {
    char buffer[65536];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
      output_.append(buffer, static_cast<std::size_t>(n));
    AnswerResizes();
  }

  // CSI 8 ; rows ; columns t: noted, and taken when the terminal honours it.
  void AnswerResizes() {
    static constexpr std::string_view kStart = "\x1b[8;";
    for (std::size_t at; (at = output_.find(kStart, scanned_)) != std::string::npos;) {
      std::size_t end = at + kStart.size();
      while (end < output_.size() &&
             (std::isdigit(static_cast<unsigned char>(output_[end])) || output_[end] == ';'))
        ++end;
      if (end == output_.size()) return;  // the rest comes with the next read
      scanned_ = end;
      if (output_[end] != 't') continue;  // another sequence (a cursor move)
      const std::string params = output_.substr(at + kStart.size(), end - at - kStart.size());
      const std::size_t semicolon = params.find(';');
      if (semicolon == std::string::npos) continue;
      const int rows = std::atoi(params.substr(0, semicolon).c_str());
      const int columns = std::atoi(params.substr(semicolon + 1).c_str());
      requests_.push_back(std::to_string(rows) + ";" + std::to_string(columns));
      if (setup_.honours_resize) Resize(columns, rows);
    }
  }

  Setup setup_;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  termios before_{};
  std::string output_;
  std::size_t scanned_ = 0;
  std::vector<std::string> requests_;
  std::optional<int> status_;
};

}  // namespace szotar::test_support
