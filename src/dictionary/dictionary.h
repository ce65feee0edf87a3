// The dictionary: 52 CWI-2 text files a01.txt ... z02.txt, searched in that
// order (search.h), each line tested for the query and for the query with
// its first letter in capitals.
#pragma once

#include <string>
#include <string_view>

namespace szotar {

// "a01.txt", "a02.txt", "b01.txt", ... "z02.txt": index 0-51.
std::string DictionaryFileName(int index);
inline constexpr int kDictionaryFiles = 52;

std::string CapitaliseFirst(std::string_view query);
bool LineMatches(std::string_view line, std::string_view query, std::string_view capitalised);

// The string to highlight in a matching line and its 1-based position: the
// query where it occurs (even when the capitalised query comes earlier),
// else the capitalised query; position 0 when neither occurs.
struct HitLocation {
  std::string_view text;
  int position;
};
HitLocation LocateHit(std::string_view line, std::string_view query, std::string_view capitalised);

}  // namespace szotar
