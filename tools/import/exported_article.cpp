#include "import/exported_article.h"

namespace szotar::import {

void TakeExportedArticle(std::string_view text, LineNumber line, EntryIntake& intake) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view entry = text.substr(0, end);
    if (!entry.empty()) intake.TakeTextLine(entry, line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace szotar::import
