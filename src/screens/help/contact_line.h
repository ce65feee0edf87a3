// Page 7's contact lines: each is one piece written from column 5, blanks
// and then the text, so that the text is centred with its middle between
// columns 41 and 42. A text of even length n begins in column 42 - n/2;
// the lines are of even length, so every one is centred exactly.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "charset/charset.h"

namespace szotar {

inline constexpr int kContactColumn = 5;

constexpr int ContactTextColumn(std::size_t length) { return 42 - static_cast<int>(length / 2); }

template <Utf8Literal L>
struct ContactLine {
  static constexpr std::string_view kText{kCwiLiteral<L>.bytes.data(), kCwiLiteral<L>.size};
  static_assert(kText.size() % 2 == 0, "a contact line has an even length, to centre exactly");
  static_assert(ContactTextColumn(kText.size()) >= kContactColumn, "contact line too long");
  static constexpr std::size_t kBlanks = ContactTextColumn(kText.size()) - kContactColumn;
  static constexpr std::array<char, kBlanks + kText.size()> kBytes = [] {
    std::array<char, kBlanks + kText.size()> bytes{};
    for (std::size_t i = 0; i < kBlanks; ++i) bytes[i] = ' ';
    for (std::size_t i = 0; i < kText.size(); ++i) bytes[kBlanks + i] = kText[i];
    return bytes;
  }();
};

// The CWI-2 piece for a readable UTF-8 contact text: the leading blanks and
// the text, to be written from kContactColumn.
template <Utf8Literal L>
inline constexpr std::string_view kCentredContact{ContactLine<L>::kBytes.data(),
                                                  ContactLine<L>::kBytes.size()};

}  // namespace szotar
