#include "cli/lookup_options.h"

#include <charconv>
#include <string_view>

namespace szotar {

namespace {

bool TakeNumber(std::string_view option, std::string_view text, std::int64_t low, std::int64_t high,
                std::int64_t* value, std::string* error) {
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (text.empty() || failed != std::errc() || end != text.data() + text.size() || *value < low ||
      *value > high) {
    *error = "szotar: " + std::string(option) + " needs a number from " + std::to_string(low) +
             " to " + std::to_string(high) + ", not '" + std::string(text) + "'";
    return false;
  }
  return true;
}

// Applies an option that has a value; false after setting *error.
bool Apply(std::string_view name, std::string_view value, LookupOptions& options,
           std::string* error) {
  std::int64_t number = 0;
  if (name == "m" || name == "max") {
    if (!TakeNumber("--max", value, 0, INT64_MAX, &number, error)) return false;
    options.max = number;
  } else if (name == "j" || name == "threads") {
    if (!TakeNumber("--threads", value, 1, 256, &number, error)) return false;
    options.threads = static_cast<int>(number);
  } else {  // format
    if (value == "text")
      options.format = OutputFormat::kText;
    else if (value == "tsv")
      options.format = OutputFormat::kTsv;
    else if (value == "json")
      options.format = OutputFormat::kJson;
    else {
      *error = "szotar: --format is text, tsv or json, not '" + std::string(value) + "'";
      return false;
    }
  }
  return true;
}

bool SetFlag(char letter, LookupOptions& options) {
  switch (letter) {
    case 'i':
      return options.match.ignore_case = true;
    case 'a':
      return options.match.ignore_accents = true;
    case 'w':
      return options.match.whole_word = true;
    case 'r':
      return options.rank = true;
    default:
      return false;
  }
}

bool Take(int argc, const char* const* argv, int& i, LookupOptions& options, std::string* error) {
  const std::string_view arg = argv[i];
  // The value after the option: glued to it, or the next argument.
  const auto value_of = [&](std::string_view option, std::string_view glued,
                            std::string_view name) {
    if (!glued.empty()) return Apply(name, glued, options, error);
    if (i + 1 >= argc) {
      *error = "szotar: " + std::string(option) + " needs a value";
      return false;
    }
    return Apply(name, argv[++i], options, error);
  };
  if (arg.starts_with("--")) {
    const std::size_t equals = arg.find('=');
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? equals : equals - 2);
    const std::string_view glued = equals == std::string_view::npos ? "" : arg.substr(equals + 1);
    if (equals == std::string_view::npos) {
      if (name == "ignore-case") return SetFlag('i', options);
      if (name == "ignore-accents") return SetFlag('a', options);
      if (name == "word") return SetFlag('w', options);
      if (name == "rank") return SetFlag('r', options);
    }
    if (name == "max" || name == "threads" || name == "format") {
      if (equals != std::string_view::npos && glued.empty()) {
        *error = "szotar: --" + std::string(name) + " needs a value";
        return true;
      }
      value_of(arg.substr(0, equals), glued, name);
      return true;
    }
    return false;
  }
  if (arg.size() < 2 || arg[0] != '-') return false;
  // Short options, together: -ia, -iwj4, -m 10.
  for (std::size_t k = 1; k < arg.size(); ++k) {
    const char letter = arg[k];
    if (letter == 'm' || letter == 'j') {
      value_of(std::string("-") + letter, arg.substr(k + 1), std::string_view(&letter, 1));
      return true;
    }
    if (!SetFlag(letter, options)) {
      if (k == 1) return false;  // not ours
      *error =
          "szotar: unknown option '-" + std::string(1, letter) + "' in '" + std::string(arg) + "'";
      return true;
    }
  }
  return true;
}

}  // namespace

bool TakeLookupOption(int argc, const char* const* argv, int& i, LookupOptions& options,
                      std::string* error) {
  const bool taken = Take(argc, argv, i, options, error);
  options.given = options.given || taken;
  return taken;
}

const char* LookupOptionsUsage() {
  return "Look-up options (with --lookup or --count):\n"
         "  -i, --ignore-case     capitals and small letters are the same (Ä ä, Ő ő ...)\n"
         "  -a, --ignore-accents  a letter and its accented forms are the same\n"
         "                        (a á ä, e é, i í, o ó ö ő, u ú ü ű ...), and ß is ss\n"
         "  -w, --word            whole words only: no letter right before or after\n"
         "  -r, --rank            the best answers first: headword, Hungarian meaning,\n"
         "                        headword start, whole word, the rest\n"
         "  -m, --max N           print at most N hits (--count still counts all)\n"
         "      --format F        text (the default), tsv (German TAB Hungarian) or\n"
         "                        json (one object per line)\n"
         "  -j, --threads N       search on N threads (default: the processors, at most 8)\n";
}

}  // namespace szotar
