// libFuzzer target for the colour file's number reader. Whatever szin.txt
// holds, start-up reads the two colours the rule gives, done here the
// plain way, or stops with error 106 at the number that is bad; it never
// rewrites the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "files/colour_settings.h"
#include "files/file_error.h"
#include "fuzz_support.h"

namespace {

// One number by the rule: an optional sign, then decimal digits below 2^31
// or "$" and hexadecimal digits that fit in 32 bits; the low 16 bits count.
std::optional<std::uint16_t> ReferenceNumber(const std::string& run) {
  if (run.empty()) return 0;
  std::size_t at = 0;
  const bool minus = run[0] == '-';
  if (run[0] == '+' || run[0] == '-') at = 1;
  const bool hex = at < run.size() && run[at] == '$';
  if (hex) ++at;
  if (at == run.size()) return std::nullopt;
  const std::string digits = run.substr(at);
  const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.find_first_not_of(allowed) != std::string::npos) return std::nullopt;
  // Leading zeros do not count towards the size.
  const auto first = digits.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
  if (significant.size() > (hex ? 8u : 10u)) return std::nullopt;
  const unsigned long long value = std::stoull(significant, nullptr, hex ? 16 : 10);
  if (!hex && value >= (1ull << 31)) return std::nullopt;
  const unsigned long long low = (minus ? (0ull - value) : value) & 0xFFFF;
  return static_cast<std::uint16_t>(low);
}

struct Expected {
  std::uint16_t text = 0, background = 0;
  int bad_number = 0;  // 0, or 1 or 2 for the number that is bad
};

Expected ReferenceColours(std::string_view bytes) {
  if (const auto stop = bytes.find('\x1a'); stop != std::string_view::npos)
    bytes = bytes.substr(0, stop);
  std::size_t pos = 0;
  const auto read = [&]() -> std::optional<std::uint16_t> {
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) <= 32) ++pos;
    std::string run;
    for (; pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) > 32; ++pos)
      if (run.size() < 32) run += bytes[pos];
    const auto value = ReferenceNumber(run);
    if (value) {  // the rest of the line
      while (pos < bytes.size() && bytes[pos] != '\r') ++pos;
      if (pos < bytes.size()) {
        ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
      }
    }
    return value;
  };
  const auto text = read();
  if (!text) return {0, 0, 1};
  const auto background = read();
  if (!background) return {0, 0, 2};
  return {*text, *background, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto& dir = fuzz::Folder();
  fuzz::WriteWhole(dir / szotar::kColourFileName, bytes);
  const Expected expected = ReferenceColours(bytes);
  Expected got;
  try {
    const szotar::ColourSettings colours = szotar::LoadColourSettingsFile(dir);
    got.text = colours.TextColour;
    got.background = colours.BackgroundColour;
  } catch (const szotar::FileFailure& failure) {
    if (failure.number != szotar::kInvalidNumber) std::abort();
    got.bad_number = failure.where.offset == szotar::where::kColourReadText.offset ? 1 : 2;
  }
  if (got.text != expected.text || got.background != expected.background ||
      got.bad_number != expected.bad_number)
    std::abort();
  std::ifstream back(dir / szotar::kColourFileName, std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(back), {}) != bytes) std::abort();
  return 0;
}
