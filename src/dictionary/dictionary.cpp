#include "dictionary/dictionary.h"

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
  const auto first = static_cast<unsigned char>(out[0]);
  unsigned char capital = first;
  if (first >= 'a' && first <= 'z')
    capital = static_cast<unsigned char>(first - 32);
  else if (first == 160)
    capital = 143;  // á Á
  else if (first == 130)
    capital = 144;  // é É
  else if (first == 129)
    capital = 154;  // ü Ü
  else if (first == 148)
    capital = 153;  // ö Ö
  out[0] = static_cast<char>(capital);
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
