#include "cli/lookup_options.h"

#include <charconv>
#include <string_view>

namespace szotar {

namespace {

using Taken = std::optional<std::string>;

// The number in `text`, from `low` to `high`, or the complaint.
Taken TakeNumber(std::string_view option, std::string_view text, std::int64_t low,
                 std::int64_t high, std::int64_t* value) {
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (text.empty() || failed != std::errc() || end != text.data() + text.size() || *value < low ||
      *value > high)
    return std::string(option) + " needs a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not " + Quoted(text);
  return std::nullopt;
}

}  // namespace

std::vector<OptionEntry> LookupOptionEntries(LookupOptions& options) {
  using Value = OptionEntry::Value;
  const auto flag = [&options](bool LookupOptions::*field) {
    return [&options, field](const char*) -> Taken {
      options.*field = true;
      return std::nullopt;
    };
  };
  const auto match_flag = [&options](bool MatchOptions::*field) {
    return [&options, field](const char*) -> Taken {
      options.match.*field = true;
      return std::nullopt;
    };
  };
  return {
      {"ignore-case", 'i', Value::kNone, match_flag(&MatchOptions::ignore_case)},
      {"ignore-accents", 'a', Value::kNone, match_flag(&MatchOptions::ignore_accents)},
      {"word", 'w', Value::kNone, match_flag(&MatchOptions::whole_word)},
      {"rank", 'r', Value::kNone, flag(&LookupOptions::rank)},
      {"stem", 's', Value::kNone, flag(&LookupOptions::stem)},
      {"fuzzy", 0, Value::kNone, flag(&LookupOptions::fuzzy)},
      {"max", 'm', Value::kRequired,
       [&options](const char* text) -> Taken {
         std::int64_t number = 0;
         if (auto problem = TakeNumber("--max", text, 0, INT64_MAX, &number)) return problem;
         options.max = number;
         options.given = true;
         return std::nullopt;
       }},
      {"threads", 'j', Value::kRequired,
       [&options](const char* text) -> Taken {
         std::int64_t number = 0;
         if (auto problem = TakeNumber("--threads", text, 1, 256, &number)) return problem;
         options.threads = static_cast<int>(number);
         options.given = true;
         return std::nullopt;
       }},
      {"format", 0, Value::kRequired,
       [&options](const char* text) -> Taken {
         const std::string_view value = text;
         if (value == "text")
           options.format = OutputFormat::kText;
         else if (value == "tsv")
           options.format = OutputFormat::kTsv;
         else if (value == "json")
           options.format = OutputFormat::kJson;
         else
           return "--format is text, tsv or json, not " + Quoted(value);
         options.given = true;
         return std::nullopt;
       }},
  };
}

const char* LookupOptionsUsage() {
  return "Look-up options (with WORD..., --lookup or --count; -i -a -w -r -s --fuzzy\n"
         "for the screens' searches too):\n"
         "  -i, --ignore-case     capitals and small letters are the same (Ä ä, Ő ő ...)\n"
         "  -a, --ignore-accents  a letter and its accented forms are the same\n"
         "                        (a á ä, e é, i í, o ó ö ő, u ú ü ű ...), ß is ss,\n"
         "                        and ae oe ue find ä ö ü (Fruehling: Frühling)\n"
         "  -w, --word            whole words only: no letter right before or after\n"
         "  -r, --rank            the best answers first: headword, Hungarian meaning,\n"
         "                        headword start, whole word, the rest\n"
         "  -s, --stem            also the dictionary forms of an inflected word\n"
         "                        (házak: ház, Häuser: Haus, ging: gehen), with Hunspell\n"
         "      --fuzzy           when nothing is found, the entries of the nearest\n"
         "                        words (Hasu: Haus), up to two typing errors away\n"
         "  -m, --max N           print at most N hits (--count still counts all)\n"
         "      --format F        text (the default), tsv (German TAB Hungarian) or\n"
         "                        json (one object per line)\n"
         "  -j, --threads N       search on N threads (default: by the dictionary's\n"
         "                        size, one for the bundled one, at most the\n"
         "                        processors and 12)\n";
}

}  // namespace szotar
