#include "import/entry_intake.h"

#include <algorithm>

#include "charset/printable.h"
#include "import/source_line.h"

namespace szotar::import {

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

void EntryIntake::BeginSource(const std::string& name) {
  name_ = name;
  lines_in_.clear();
  source_ = store_.AddSource(name);
  faulted_lines_.clear();
}

void EntryIntake::NameLinesIn(const std::string& file) {
  if (file == lines_in_) return;
  lines_in_ = file;
  faulted_lines_.clear();
}

std::string EntryIntake::Where(LineNumber line, int column) const {
  std::string where = (lines_in_.empty() ? name_ : lines_in_) + ":" + std::to_string(line);
  if (column > 0) where += ":" + std::to_string(column);
  return where;
}

void EntryIntake::Fault(LineNumber line, int column, const std::string& message) {
  // An article's senses may each fail: the line is still one line.
  if (!faulted_lines_.insert(line).second) return;
  if (skip_bad_)
    report_.Warn(WarningKind::kLeftOut, Where(line, column), [&] { return message; },
                 {source_, line, column});
  else
    report_.Error(Where(line, column), message);
}

void EntryIntake::Store(std::string_view german, std::string_view hungarian, LineNumber line) {
  const std::size_t length = german.size() + kGap + hungarian.size();
  if (length > kLongestSearchedLine) {
    Fault(line, 0,
          "the line would be " + std::to_string(length) + " characters long; only the first " +
              std::to_string(kLongestSearchedLine) + " are searched");
    return;
  }
  store_.Add(german, hungarian, source_, line);
}

void EntryIntake::TakeTextLine(std::string_view text, LineNumber line) {
  ParsedLine parsed = ParseSourceLine(text, &converter_);
  if (const auto* fault = std::get_if<LineFault>(&parsed)) {
    Fault(line, fault->column, fault->message);
  } else if (const auto* entry = std::get_if<SourceEntry>(&parsed)) {
    if (!entry->replaced.empty())
      report_.Warn(WarningKind::kTransliterated, Where(line),
                   [&] { return "transliterated " + Excerpt(entry->replaced); });
    Store(entry->german_cwi, entry->hungarian_cwi, line);
  }
}

void EntryIntake::TakeTsvLine(std::string_view text, LineNumber line) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (text.find_first_not_of(" \t") == std::string_view::npos) return;
  const auto tab = text.find('\t');
  if (tab == std::string_view::npos) {
    Fault(line, 0, "one column only: the translation must follow a TAB");
  } else if (text.find('\t', tab + 1) != std::string_view::npos) {
    Fault(line, 0, "more than two columns");
  } else {
    TakeArticle({std::string(text.substr(0, tab)), {std::string(text.substr(tab + 1))}}, line);
  }
}

std::optional<std::string> EntryIntake::Convert(std::string_view utf8, LineNumber line,
                                                Replacements& replaced) {
  std::size_t bad = 0;
  auto cwi = converter_.Convert(utf8, &bad);
  if (!cwi) {
    Fault(line, 0, DescribeMissingCode(utf8, bad) + " (in \"" + Excerpt(utf8) + "\")");
    return std::nullopt;
  }
  replaced.insert(replaced.end(), converter_.replaced().begin(), converter_.replaced().end());
  return cwi;
}

void EntryIntake::TakeArticle(const Article& article, LineNumber line) {
  Replacements replaced;
  const std::string headword = CollapseBlanks(article.headword);
  if (headword.empty()) {
    Fault(line, 0, "an entry without a headword");
    return;
  }
  const auto german = Convert(headword, line, replaced);
  if (!german) return;
  std::vector<std::string> senses;
  for (const std::string& sense : article.senses) {
    const std::string text = CollapseBlanks(sense);
    if (text.empty()) continue;
    auto cwi = Convert(text, line, replaced);
    if (cwi && std::find(senses.begin(), senses.end(), *cwi) == senses.end())
      senses.push_back(std::move(*cwi));
  }
  if (senses.empty() && article.senses.empty()) {
    // Nothing to write: an article of cross-references or examples only.
    report_.Warn(WarningKind::kNoTranslation, Where(line),
                 [&] { return "\"" + Excerpt(headword) + "\" has no translation; passed over"; });
    return;
  }
  if (!replaced.empty())
    report_.Warn(WarningKind::kTransliterated, Where(line),
                 [&] { return "transliterated " + Excerpt(DescribeReplacements(replaced)); });
  // Room for the meanings when the Hungarian parts start at the widest
  // column a dictionary can have, so that the line fits there too.
  const std::size_t start = std::max(german->size(), kWidestAlignedGerman) + kGap;
  const std::size_t room = kResultRowWidth - std::min(kResultRowWidth, start);
  std::string joined;
  for (const std::string& sense : senses) {
    if (!joined.empty() && joined.size() + 3 + sense.size() > room) {
      Store(*german, joined, line);
      joined.clear();
    }
    joined += joined.empty() ? "" : " & ";
    joined += sense;
  }
  if (!joined.empty()) Store(*german, joined, line);
}

void EntryIntake::TakeCwiEntry(std::string_view german, std::string_view hungarian,
                               LineNumber line) {
  Store(german, hungarian, line);
}

}  // namespace szotar::import
