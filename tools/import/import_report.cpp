#include "import/import_report.h"

#include <algorithm>
#include <ostream>

#include "charset/printable.h"

namespace szotar::import {
namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string DescribeCount(WarningKind kind, std::size_t n) {
  switch (kind) {
    case WarningKind::kLeftOut:
      return Counted(n, "line left out", "lines left out");
    case WarningKind::kTransliterated:
      return Counted(n, "line", "lines") + " with characters transliterated";
    case WarningKind::kLongLine:
      return Counted(n, "line", "lines") + " longer than a result row (cut on screen)";
    case WarningKind::kRepeat:
      return Counted(n, "repeated entry", "repeated entries") + " (written once)";
    case WarningKind::kNoTranslation:
      return Counted(n, "headword", "headwords") + " without a translation (passed over)";
  }
  return {};
}

}  // namespace

void ImportReport::Error(const std::string& where, const std::string& message) {
  ++errors_;
  err_ << Printable(where) << ": " << Printable(message) << "\n";
}

bool ImportReport::Wanted(WarningKind kind, const WarningOrder& place) const {
  if (kind != WarningKind::kLeftOut) return others_.size() < kWarningsShown;
  return left_out_.size() < kWarningsShown || place < left_out_.back().place;
}

void ImportReport::Keep(Kept warning) {
  if (warning.kind != WarningKind::kLeftOut) {
    others_.push_back(std::move(warning));
    return;
  }
  // The first in the sources' order; of one place, the first that came.
  const auto at = std::upper_bound(
      left_out_.begin(), left_out_.end(), warning.place,
      [](const WarningOrder& order, const Kept& kept) { return order < kept.place; });
  left_out_.insert(at, std::move(warning));
  if (left_out_.size() > kWarningsShown) left_out_.pop_back();
}

void ImportReport::ShowWarnings() {
  std::size_t shown = 0;
  for (const auto* kept : {&left_out_, &others_})
    for (const Kept& warning : *kept) {
      if (shown == kWarningsShown) break;
      ++shown;
      err_ << Printable(warning.where)
           << (warning.kind == WarningKind::kLeftOut ? ": left out: " : ": warning: ")
           << Printable(warning.message) << "\n";
    }
  left_out_.clear();
  others_.clear();
}

void ImportReport::Finish(std::size_t entries, const std::string& target) {
  if (quiet_) return;
  ShowWarnings();
  std::size_t warnings = 0;
  std::string kinds;
  for (std::size_t k = 0; k < kWarningKinds; ++k) {
    if (counts_[k] == 0) continue;
    if (k != static_cast<std::size_t>(WarningKind::kLeftOut)) warnings += counts_[k];
    kinds += kinds.empty() ? "" : ", ";
    kinds += DescribeCount(static_cast<WarningKind>(k), counts_[k]);
  }
  const std::size_t all = warnings + Count(WarningKind::kLeftOut);
  if (all > kWarningsShown)
    err_ << "szotar-import: " << all - kWarningsShown << " more not shown\n";
  if (!kinds.empty()) err_ << "szotar-import: " << kinds << "\n";
  out_ << "szotar-import: " << Counted(entries, "entry", "entries") << " written to "
       << Printable(target) << ", " << Count(WarningKind::kLeftOut) << " left out, "
       << Counted(warnings, "warning", "warnings") << "\n";
}

}  // namespace szotar::import
