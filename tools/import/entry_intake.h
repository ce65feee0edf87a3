// Where every reader hands its entries: they are converted to CWI-2,
// checked against the longest line the scan reads, and stored; a line that
// cannot be written is refused (an error) or, with --skip-bad, left out and
// counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "import/cwi_conversion.h"
#include "import/dictionary_build.h"
#include "import/import_report.h"

namespace szotar::import {

// One headword of a dictionary with its meanings, as the public formats
// hold them: the headword already with the dictionary's marks ("Haus (s)"),
// the senses each a meaning or several joined with " & ", all UTF-8.
struct Article {
  std::string headword;
  std::vector<std::string> senses;
};

class EntryIntake {
 public:
  EntryIntake(EntryStore& store, ImportReport& report, CwiConverter& converter, bool skip_bad)
      : store_(store), report_(report), converter_(converter), skip_bad_(skip_bad) {}

  // The source whose entries follow, by the name used in messages.
  void BeginSource(const std::string& name);
  const std::string& source() const { return name_; }

  // One line of the text format (German part, TAB or two blanks, Hungarian).
  void TakeTextLine(std::string_view text, LineNumber line);
  // One line of two TAB-separated columns.
  void TakeTsvLine(std::string_view text, LineNumber line);
  // The senses are joined with " & " as long as the line fits a result row;
  // the rest go on further lines of the same headword.
  void TakeArticle(const Article& article, LineNumber line);
  // An entry already in CWI-2 (the dictionary read back).
  void TakeCwiEntry(std::string_view german, std::string_view hungarian, LineNumber line);

  // The file the line numbers that follow count in, when it is another
  // than the source named: a dictd index beside its data, a StarDict .idx
  // or .syn, whose numbers count entries. Until the next source.
  void NameLinesIn(const std::string& file);

  // A line that cannot be written; `column` 0 names only the line. A line
  // is named and counted once, at its first fault.
  void Fault(LineNumber line, int column, const std::string& message);

 private:
  using Replacements = std::vector<std::pair<std::string, std::string>>;
  std::string Where(LineNumber line, int column = 0) const;
  std::optional<std::string> Convert(std::string_view utf8, LineNumber line,
                                     Replacements& replaced);
  void Store(std::string_view german, std::string_view hungarian, LineNumber line);

  EntryStore& store_;
  ImportReport& report_;
  CwiConverter& converter_;
  bool skip_bad_;
  std::string name_, lines_in_;
  std::uint32_t source_ = 0;
  std::unordered_set<LineNumber> faulted_lines_;  // of this source
};

// Runs of blanks, TABs and line ends as one blank, none at either end.
std::string CollapseBlanks(std::string_view text);

}  // namespace szotar::import
