#include "import/dictionary_build.h"

#include <algorithm>
#include <stdexcept>

#include "dictionary/dictionary.h"
#include "import/german_order.h"

namespace szotar::import {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

int Compare(const EntryStore& store, std::uint32_t a, std::uint32_t b) {
  if (const int keys = store.Key(a).compare(store.Key(b)); keys != 0) return keys;
  if (const int texts = CompareGermanText(store.German(a), store.German(b)); texts != 0)
    return texts;
  return store.Hungarian(a).compare(store.Hungarian(b));
}

// Where the Hungarian part of a line starts (0-based).
std::size_t HungarianStart(std::size_t german, std::size_t hungarian, std::size_t column) {
  const std::size_t tight = german + kGap;
  const std::size_t start = std::max(column, tight);
  if (start + hungarian <= kResultRowWidth) return start;
  // As much of the line on screen as can be.
  return hungarian >= kResultRowWidth ? tight : std::max(tight, kResultRowWidth - hungarian);
}

void LayOutFile(const EntryStore& store, const std::vector<std::uint32_t>& entries, int index,
                BuiltDictionary& built) {
  std::string& out = built.files[index];
  std::size_t size = 0;
  for (const std::uint32_t e : entries)
    size += kResultRowWidth + store.Hungarian(e).size() + 2;  // enough for any padding
  out.reserve(size);
  for (const std::uint32_t e : entries) {
    const std::string_view german = store.German(e), hungarian = store.Hungarian(e);
    const std::size_t start = HungarianStart(german.size(), hungarian.size(), built.column - 1);
    out += german;
    out.append(start - german.size(), ' ');
    out += hungarian;
    out += "\r\n";
    const std::size_t length = start + hungarian.size();
    if (length > kResultRowWidth)
      built.warnings.push_back(
          {LayoutWarningKind::kLongLine, e, static_cast<std::uint32_t>(length)});
  }
  built.lines[index] = entries.size();
}

}  // namespace

std::uint32_t EntryStore::AddSource(std::string name) {
  sources_.push_back(std::move(name));
  return static_cast<std::uint32_t>(sources_.size() - 1);
}

void EntryStore::Add(std::string_view german_cwi, std::string_view hungarian_cwi,
                     std::uint32_t source, LineNumber line) {
  if (german_cwi.size() + kGap + hungarian_cwi.size() > kLongestSearchedLine)
    throw std::length_error("an entry longer than a searched line");
  std::string key;
  AppendCompactSortKey(german_cwi, key);
  const std::size_t size = german_cwi.size() + hungarian_cwi.size() + key.size();
  if (blocks_.empty() || used_ + size > kBlockSize) {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::copy(german_cwi.begin(), german_cwi.end(), at);
  std::copy(hungarian_cwi.begin(), hungarian_cwi.end(), at + german_cwi.size());
  std::copy(key.begin(), key.end(), at + german_cwi.size() + hungarian_cwi.size());
  entries_.push_back(
      {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_), source,
       line < kFarLine ? static_cast<std::uint32_t>(line) : kFarLine,
       static_cast<std::uint8_t>(german_cwi.size()),
       static_cast<std::uint8_t>(hungarian_cwi.size()), static_cast<std::uint16_t>(key.size())});
  used_ += size;
  if (line >= kFarLine) far_lines_.emplace_back(entries_.size() - 1, line);
}

LineNumber EntryStore::Line(std::size_t i) const {
  if (entries_[i].line != kFarLine) return entries_[i].line;
  const auto far = std::lower_bound(far_lines_.begin(), far_lines_.end(),
                                    std::pair<std::size_t, LineNumber>(i, 0));
  return far->second;
}

std::string_view EntryStore::German(std::size_t i) const {
  const Stored& e = entries_[i];
  return {Text(e), e.german};
}
std::string_view EntryStore::Hungarian(std::size_t i) const {
  const Stored& e = entries_[i];
  return {Text(e) + e.german, e.hungarian};
}
std::string_view EntryStore::Key(std::size_t i) const {
  const Stored& e = entries_[i];
  return {Text(e) + e.german + e.hungarian, e.key};
}
SourcePlace EntryStore::Place(std::size_t i) const {
  return {sources_[entries_[i].source], Line(i)};
}
std::string EntryStore::Where(std::size_t i) const {
  return sources_[entries_[i].source] + ":" + std::to_string(Line(i));
}

BuiltDictionary BuildDictionary(const EntryStore& store) {
  BuiltDictionary built;
  // The first bytes of each key beside it, compared as a number before the
  // whole entries are.
  struct Sorted {
    std::uint64_t prefix;
    std::uint32_t entry;
  };
  std::vector<Sorted> sorted(store.size());
  for (std::uint32_t e = 0; e < store.size(); ++e) {
    std::uint64_t prefix = 0;
    const std::string_view key = store.Key(e);
    for (std::size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    sorted[e] = {prefix, e};
  }
  // Equal entries keep their source order: the entry number breaks the tie.
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int order = Compare(store, a.entry, b.entry);
    return order != 0 ? order < 0 : a.entry < b.entry;
  });
  std::vector<std::uint32_t> order(store.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) order[i] = sorted[i].entry;
  sorted = {};

  std::array<std::vector<std::uint32_t>, 26> by_letter;
  std::size_t widest = 0;
  const std::uint32_t none = static_cast<std::uint32_t>(-1);
  std::uint32_t previous = none;
  for (const std::uint32_t e : order) {
    if (previous != none && store.German(previous) == store.German(e) &&
        store.Hungarian(previous) == store.Hungarian(e)) {
      built.warnings.push_back({LayoutWarningKind::kRepeat, e, previous});
      continue;
    }
    previous = e;
    by_letter[FileLetterOfKey(store.Key(e)) - 'a'].push_back(e);
    const std::size_t german = store.German(e).size();
    if (german + kGap + store.Hungarian(e).size() <= kResultRowWidth)
      widest = std::max(widest, german);
  }
  built.column = std::min(widest, kWidestAlignedGerman) + kGap + 1;

  for (int letter = 0; letter < 26; ++letter) {
    const auto& all = by_letter[letter];
    const auto half = all.begin() + static_cast<std::ptrdiff_t>((all.size() + 1) / 2);
    LayOutFile(store, {all.begin(), half}, 2 * letter, built);
    LayOutFile(store, {half, all.end()}, 2 * letter + 1, built);
    built.entries += all.size();
  }
  // Source order: the entries were stored in it.
  std::stable_sort(
      built.warnings.begin(), built.warnings.end(),
      [](const LayoutWarning& a, const LayoutWarning& b) { return a.entry < b.entry; });
  return built;
}

std::string DescribeLayoutWarning(const EntryStore& store, const LayoutWarning& warning) {
  switch (warning.kind) {
    case LayoutWarningKind::kRepeat:
      return "repeats the entry of " + store.Where(warning.detail) + "; written once";
    case LayoutWarningKind::kLongLine:
      return "the line is " + std::to_string(warning.detail) + " characters long, more than the " +
             std::to_string(kResultRowWidth) + " of a result row: it is cut on screen";
  }
  return {};
}

}  // namespace szotar::import
