// Ending the program from deep inside a screen: thrown, caught by the
// start-up code, which restores the terminal and exits with `status`.
#pragma once

#include <string>

namespace szotar {

struct ProgramExit {
  int status;
  // Repeated on standard error after the terminal is restored (may be empty).
  std::string message;
};

}  // namespace szotar
