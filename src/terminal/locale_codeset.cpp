#include "terminal/locale_codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace szotar {

namespace {

// The locale the environment chooses for character handling.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

std::string LocaleCodeset() {
  const std::string name(LocaleName());
  if (name == "C" || name == "POSIX") return "UTF-8";
  // The program's own locale is put back afterwards: it works in C.
  const std::string before = setlocale(LC_CTYPE, nullptr);
  if (setlocale(LC_CTYPE, name.c_str()) != nullptr) {
    std::string codeset = nl_langinfo(CODESET);
    setlocale(LC_CTYPE, before.c_str());
    return codeset;
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return "UTF-8";
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

}  // namespace szotar
