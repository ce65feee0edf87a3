#include "export/stardict_writer.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "export/dictionary_entries.h"

namespace szotar::exporter {

namespace {

unsigned char AsciiLower(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

int StarDictCompare(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return AsciiLower(a[i]) - AsciiLower(b[i]);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

void WriteStarDict(OutputFolder& folder, const DatabaseInfo& info,
                   const std::vector<ExportArticle>& articles) {
  const auto less = [](std::string_view a, std::string_view b) {
    return StarDictCompare(a, b) < 0;
  };
  std::vector<std::size_t> order(articles.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return less(articles[a].headword, articles[b].headword);
  });

  std::string dict, idx;
  std::vector<std::uint32_t> entry_of(articles.size());
  std::size_t total = 0;
  for (const ExportArticle& article : articles) total += article.Text().size();
  // The .idx of version 2.4.2 holds 32-bit offsets.
  if (total > UINT32_MAX)
    throw ExportFailure(info.name + " would take " + std::to_string(total) +
                        " bytes, more than StarDict's 4 GB");
  for (std::size_t at = 0; at < order.size(); ++at) {
    const ExportArticle& article = articles[order[at]];
    entry_of[order[at]] = static_cast<std::uint32_t>(at);
    const std::string text = article.Text();
    idx += article.headword;
    idx += '\0';
    AppendBigEndian(idx, static_cast<std::uint32_t>(dict.size()));
    AppendBigEndian(idx, static_cast<std::uint32_t>(text.size()));
    dict += text;
  }
  struct Synonym {
    std::string_view form;
    std::uint32_t entry;
  };
  std::vector<Synonym> synonyms;
  for (std::size_t i = 0; i < articles.size(); ++i)
    for (const std::string& form : articles[i].forms) synonyms.push_back({form, entry_of[i]});
  std::sort(synonyms.begin(), synonyms.end(), [&](const Synonym& a, const Synonym& b) {
    const int order_of = StarDictCompare(a.form, b.form);
    return order_of != 0 ? order_of < 0 : a.entry < b.entry;
  });
  std::string syn;
  for (const Synonym& synonym : synonyms) {
    syn += synonym.form;
    syn += '\0';
    AppendBigEndian(syn, synonym.entry);
  }

  const std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\nbookname=" + info.title +
                          "\nwordcount=" + std::to_string(articles.size()) +
                          "\nsynwordcount=" + std::to_string(synonyms.size()) +
                          "\nidxfilesize=" + std::to_string(idx.size()) +
                          "\nsametypesequence=m\ndescription=" + info.description + "\n";
  folder.Write(info.name + ".ifo", ifo);
  folder.Write(info.name + ".idx", idx);
  folder.Write(info.name + ".syn", syn);
  folder.Write(info.name + ".dict", dict);
  folder.Dictzip(info.name + ".dict");
}

}  // namespace szotar::exporter
