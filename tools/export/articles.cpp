#include "export/articles.h"

#include <algorithm>
#include <unordered_map>

#include "dictionary/entry_parts.h"

namespace szotar::exporter {

namespace {

// Collects articles by headword, in the order of their first line.
class ArticleSet {
 public:
  ExportArticle& Of(const std::string& headword) {
    const auto [at, added] = index_.try_emplace(headword, articles_.size());
    if (added) articles_.push_back({headword, {}, {}});
    return articles_[at->second];
  }
  static void AddForm(ExportArticle& article, std::string form) {
    if (form != article.headword &&
        std::find(article.forms.begin(), article.forms.end(), form) == article.forms.end())
      article.forms.push_back(std::move(form));
  }
  std::vector<ExportArticle> Take() { return std::move(articles_); }

 private:
  std::vector<ExportArticle> articles_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

std::string ExportArticle::Text() const {
  std::string text;
  for (const Line& line : lines) text += line.Text() + "\n";
  return text;
}

std::vector<ExportArticle> GermanArticles(const std::vector<ExportEntry>& entries) {
  ArticleSet set;
  for (const ExportEntry& entry : entries) {
    const std::string headword(ParseGerman(entry.german).headword);
    if (headword.empty()) continue;
    ExportArticle& article = set.Of(headword);
    ArticleSet::AddForm(article, entry.german);
    article.lines.push_back({entry.german, entry.hungarian});
  }
  return set.Take();
}

std::vector<ExportArticle> HungarianArticles(const std::vector<ExportEntry>& entries) {
  ArticleSet set;
  for (const ExportEntry& entry : entries) {
    const HungarianParts hungarian = ParseHungarian(entry.hungarian);
    std::string labels;
    for (const std::string_view label : hungarian.labels) labels += "/" + std::string(label) + "/ ";
    for (const std::string_view sense : hungarian.senses) {
      const HungarianHeadword reverse = ReverseHeadword(sense);
      ExportArticle& article = set.Of(reverse.headword);
      ArticleSet::AddForm(article, std::string(sense));
      const std::string more = labels + (reverse.explanation.empty() ? "" : std::string(sense));
      const ExportArticle::Line line{entry.german, std::string(TrimBlanks(more))};
      // A German entry that gives the same meaning twice is listed once.
      if (article.lines.empty() || article.lines.back() != line) article.lines.push_back(line);
    }
  }
  return set.Take();
}

}  // namespace szotar::exporter
