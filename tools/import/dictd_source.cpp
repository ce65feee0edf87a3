// dictd: NAME.index lists each headword with the offset and length of its
// article in NAME.dict(.dz), both in dictd's base64 digits, TAB-parted.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

#include "charset/printable.h"
#include "import/dict_data.h"
#include "import/exported_article.h"
#include "import/plain_article.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

struct ArticleRef {
  std::uint64_t offset, length;
  LineNumber line;
};

// An article that is not there, named once its headword is known.
struct Missing {
  ArticleRef ref;
  bool too_long;  // else past the end of the data
};

std::optional<std::uint64_t> Base64Number(std::string_view digits) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = kDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    value = value * 64 + digit;
  }
  return value;
}

// NAME from NAME.index, NAME.dict or NAME.dict.dz.
std::string BaseName(const std::string& name) {
  for (const char* suffix : {".index", ".dict.dz", ".dict"})
    if (name.ends_with(suffix)) return name.substr(0, name.size() - std::strlen(suffix));
  return name;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

void ReadDictdSource(const std::string& name, EntryIntake& intake) {
  if (name == "-") throw SourceFailure("a dictd dictionary cannot come from standard input");
  const std::string base = BaseName(name), index_name = base + ".index";
  std::ifstream no_input;  // the index is a file, never standard input
  const auto index = ReadingFile(index_name, [&] { return OpenSource(index_name, no_input); });
  const std::string data_name = Exists(base + ".dict.dz") ? base + ".dict.dz" : base + ".dict";
  DictData data(data_name);

  intake.NameLinesIn(index_name);
  std::vector<ArticleRef> refs;
  bool exported = false;
  LineReader lines(*index);
  std::string_view line;
  while (ReadingFile(index_name, [&] { return lines.Next(line); })) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const auto first = line.find('\t');
    const auto second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    const std::string_view word = line.substr(0, first);
    // The dictionary's own description, not an entry.
    if (word == kExportedDictdHeader) exported = true;
    if (word.starts_with("00database") || word.starts_with("00-database")) continue;
    const auto offset = second == std::string_view::npos
                            ? std::nullopt
                            : Base64Number(line.substr(first + 1, second - first - 1));
    const auto length =
        second == std::string_view::npos
            ? std::nullopt
            : Base64Number(line.substr(second + 1, line.find('\t', second + 1) - second - 1));
    if (!offset || !length) {
      intake.Fault(lines.number(), 0, "not a dictd index line (WORD, TAB, OFFSET, TAB, LENGTH)");
      continue;
    }
    refs.push_back({*offset, *length, lines.number()});
  }
  // An article listed under several words is taken once; in the data's
  // order, so the compressed chunks are read one after another.
  std::sort(refs.begin(), refs.end(), [](const ArticleRef& a, const ArticleRef& b) {
    return std::tie(a.offset, a.length, a.line) < std::tie(b.offset, b.length, b.line);
  });
  refs.erase(std::unique(refs.begin(), refs.end(),
                         [](const ArticleRef& a, const ArticleRef& b) {
                           return a.offset == b.offset && a.length == b.length;
                         }),
             refs.end());
  std::vector<Missing> missing;
  for (const ArticleRef& ref : refs) {
    if (ref.length > kLongestSourceLine) {
      missing.push_back({ref, true});
      continue;
    }
    const auto text = data.Read(ref.offset, ref.length);
    if (!text) {
      missing.push_back({ref, false});
      continue;
    }
    if (exported) {
      TakeExportedArticle(*text, ref.line, intake);
      continue;
    }
    const PlainArticle article = ParsePlainArticle(*text, {});
    intake.TakeArticle(article.WithMarks(), ref.line);
  }
  if (missing.empty()) return;

  // The headwords of the articles that are not there, from the index read
  // once more: the few are named, and no entry keeps its word meanwhile.
  std::sort(missing.begin(), missing.end(),
            [](const Missing& a, const Missing& b) { return a.ref.line < b.ref.line; });
  const auto again = ReadingFile(index_name, [&] { return OpenSource(index_name, no_input); });
  LineReader second_reading(*again);
  auto next = missing.begin();
  while (next != missing.end() &&
         ReadingFile(index_name, [&] { return second_reading.Next(line); })) {
    if (second_reading.number() != next->ref.line) continue;
    const std::string what = "the article of \"" + Excerpt(line.substr(0, line.find('\t'))) +
                             "\" (offset " + std::to_string(next->ref.offset) + ", length " +
                             std::to_string(next->ref.length) + ")";
    intake.Fault(next->ref.line, 0,
                 next->too_long
                     ? what + " is longer than " + std::to_string(kLongestSourceLine) + " bytes"
                     : what + " is past the end of " + data.path());
    ++next;
  }
}

}  // namespace szotar::import
