#include "dictionary/dictionary.h"

#include "charset/letters.h"

namespace szotar {

std::string DictionaryFileName(int index) {
  std::string name = "a01.txt";
  name[0] = static_cast<char>('a' + index / 2);
  name[2] = static_cast<char>('1' + index % 2);
  return name;
}

std::string CapitaliseFirst(std::string_view query) {
  std::string out(query);
  if (out.empty()) return out;
  out[0] = static_cast<char>(kCwiLetters[static_cast<unsigned char>(out[0])].first_capital);
  return out;
}

bool LineMatches(std::string_view line, std::string_view query, std::string_view capitalised) {
  return line.find(query) != std::string_view::npos ||
         line.find(capitalised) != std::string_view::npos;
}

HitLocation LocateHit(std::string_view line, std::string_view query, std::string_view capitalised) {
  if (const auto pos = line.find(query); pos != std::string_view::npos)
    return {query, static_cast<int>(pos) + 1};
  const auto pos = line.find(capitalised);
  return {capitalised, pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1};
}

}  // namespace szotar
