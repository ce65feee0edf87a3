// The articles of the two directions: German-Hungarian, one article a German
// headword with its entries' lines; Hungarian-German, one article a
// Hungarian meaning's headword with the German entries that give it.
#pragma once

#include <string>
#include <vector>

#include "export/dictionary_entries.h"

namespace szotar::exporter {

struct ExportArticle {
  std::string headword;
  // Further forms that lead to the article: the German part with its marks
  // ("Haus (s)"), the meaning with its valency ("foglalkozik vmivel").
  std::vector<std::string> forms;
  // One line an entry, shown as its two columns parted by a TAB (the
  // second only when not empty). German-Hungarian: the German part and the
  // Hungarian part as the dictionary has them (so that an import of the
  // export gives back each entry). Hungarian-German: the German part, and
  // the labels and the whole meaning where it says more than the headword.
  struct Line {
    std::string first, second;
    std::string Text() const { return second.empty() ? first : first + "\t" + second; }
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  std::string Text() const;  // the lines, each ended by a line feed
};

// In the order of the headwords' first entries; an entry without a headword
// is passed over.
std::vector<ExportArticle> GermanArticles(const std::vector<ExportEntry>& entries);
std::vector<ExportArticle> HungarianArticles(const std::vector<ExportEntry>& entries);

}  // namespace szotar::exporter
