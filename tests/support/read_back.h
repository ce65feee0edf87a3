// What a test wrote into a temporary FILE (std::tmpfile), read back whole.
#pragma once

#include <cstdio>
#include <string>

namespace szotar::test_support {

inline std::string ReadBack(std::FILE* file) {
  std::fflush(file);
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

}  // namespace szotar::test_support
