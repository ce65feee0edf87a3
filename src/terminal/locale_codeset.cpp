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
  // newlocale and nl_langinfo_l: the program's own locale stays as it is.
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{})) {
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return "UTF-8";
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

}  // namespace szotar
