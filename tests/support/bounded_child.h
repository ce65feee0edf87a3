// Runs a piece of code that might hang (a FIFO that blocks an open, a
// device that never ends) in a child process with a deadline, so that a
// fault fails the test instead of stopping the whole run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace szotar::test_support {

// The text `work()` returned in a child process killed after `seconds`, or
// nullopt when the child did not end in time (or died otherwise).
template <typename Work>
std::optional<std::string> InChildWithin(unsigned seconds, Work work) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(seconds);
    const std::string text = work();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace szotar::test_support
