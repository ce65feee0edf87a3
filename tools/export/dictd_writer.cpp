#include "export/dictd_writer.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "charset/utf8.h"

namespace szotar::exporter {

namespace {

std::string Base64Number(std::uint64_t value) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 64]);
    value /= 64;
  } while (value != 0);
  return digits;
}

locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return made != static_cast<locale_t>(0) ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
  }();
  return locale;
}

}  // namespace

std::string DictdWord(std::string_view word) {
  const locale_t locale = Utf8Locale();
  std::string lowered;
  while (!word.empty()) {
    const Utf8Sequence sequence = TakeUtf8(word);
    word.remove_prefix(sequence.length);
    AppendUtf8(lowered,
               static_cast<char32_t>(towlower_l(static_cast<wint_t>(sequence.value), locale)));
  }
  return lowered;
}

namespace {

struct IndexLine {
  std::string word;
  std::size_t offset, length;
};

}  // namespace

void WriteDictd(OutputFolder& folder, const DatabaseInfo& info, const std::string& url,
                const std::vector<std::pair<std::string, std::string>>& headers,
                const std::vector<ExportArticle>& articles) {
  std::string dict;
  std::vector<IndexLine> index;
  const auto add = [&](const std::string& word, const std::string& text) {
    index.push_back({DictdWord(word), dict.size(), text.size()});
    dict += text;
  };
  // dictd shows a header entry's text without its first line, the name;
  // the headers are found by their names as they are.
  const auto header = [&](const std::string& name, const std::string& text) {
    add(name, name + "\n" + text + "\n");
  };
  header("00-database-short", info.title);
  header("00-database-url", url);
  header("00-database-utf8", "");
  header("00-database-allchars", "");
  header("00-database-info", info.description);
  for (const auto& [name, text] : headers) header(name, text);
  for (const ExportArticle& article : articles) {
    const std::string text = article.Text();
    add(article.headword, text);
  }
  std::sort(index.begin(), index.end(), [](const IndexLine& a, const IndexLine& b) {
    return std::tie(a.word, a.offset) < std::tie(b.word, b.offset);
  });
  std::string text;
  for (const IndexLine& line : index)
    text += line.word + "\t" + Base64Number(line.offset) + "\t" + Base64Number(line.length) + "\n";
  folder.Write(info.name + ".index", text);
  folder.Write(info.name + ".dict", dict);
  folder.Dictzip(info.name + ".dict");
}

}  // namespace szotar::exporter
