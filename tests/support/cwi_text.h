// Test texts are typed as readable UTF-8; the program works in CWI-2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "charset/charset.h"

namespace szotar::test_support {

// `utf8` in CWI-2; a character without a CWI-2 code is a fault of the test.
inline std::string Cwi(std::string_view utf8) {
  auto cwi = Utf8ToCwi(utf8);
  if (!cwi) throw std::invalid_argument("a test text without a CWI-2 code: " + std::string(utf8));
  return std::move(*cwi);
}

}  // namespace szotar::test_support
