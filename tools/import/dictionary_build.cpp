#include "import/dictionary_build.h"

#include <algorithm>
#include <tuple>

#include "dictionary/dictionary.h"
#include "import/german_order.h"

namespace szotar::import {
namespace {

struct SortedEntry {
  GermanSortKey key;
  const PlacedEntry* placed;
};

bool ComesFirst(const SortedEntry& a, const SortedEntry& b) {
  return std::tie(a.key, a.placed->entry.hungarian_cwi) <
         std::tie(b.key, b.placed->entry.hungarian_cwi);
}

std::string Where(const SourcePlace& place) {
  return place.file + ":" + std::to_string(place.line);
}

bool PlaceBefore(const ImportWarning& a, const ImportWarning& b) {
  return std::tie(a.place.file, a.place.line) < std::tie(b.place.file, b.place.line);
}

// Writes one file's lines, the Hungarian parts aligned two blanks after the
// longest German part of the whole dictionary, so that every result page
// shows its Hungarian column in one place.
void LayOutFile(const std::vector<const PlacedEntry*>& entries, int index,
                const PlacedEntry* widest, BuiltDictionary& built) {
  if (entries.empty()) return;
  const std::size_t column = widest->entry.german_cwi.size() + 2;  // 0-based
  std::string& out = built.files[index];
  for (const PlacedEntry* e : entries) {
    const std::size_t start = out.size();
    out += e->entry.german_cwi;
    out.append(column - e->entry.german_cwi.size(), ' ');
    out += e->entry.hungarian_cwi;
    const std::size_t length = out.size() - start;
    out += "\r\n";
    if (length > kResultRowWidth) {
      std::string message = "the line would be " + std::to_string(length) +
                            " characters long, more than the " + std::to_string(kResultRowWidth) +
                            " of a result row (in " + DictionaryFileName(index) +
                            " the Hungarian parts start in column " + std::to_string(column + 1);
      if (widest != e) message += ", set by " + Where(widest->place);
      message += ")";
      if (length > 255) message += "; only its first 255 characters are searched";
      built.warnings.push_back({e->place, std::move(message)});
    }
  }
  built.lines[index] = entries.size();
}

}  // namespace

BuiltDictionary BuildDictionary(std::vector<PlacedEntry> entries) {
  BuiltDictionary built;
  std::vector<SortedEntry> sorted;
  sorted.reserve(entries.size());
  for (const PlacedEntry& e : entries)
    sorted.push_back({MakeGermanSortKey(e.entry.german_utf8), &e});
  std::stable_sort(sorted.begin(), sorted.end(), ComesFirst);

  std::array<std::vector<const PlacedEntry*>, 26> by_letter;
  const PlacedEntry* previous = nullptr;
  for (const SortedEntry& s : sorted) {
    const SourceEntry& e = s.placed->entry;
    if (previous != nullptr && previous->entry.german_cwi == e.german_cwi &&
        previous->entry.hungarian_cwi == e.hungarian_cwi) {
      built.warnings.push_back(
          {s.placed->place, "repeats the entry of " + Where(previous->place) + "; written once"});
      continue;
    }
    previous = s.placed;
    by_letter[FileLetter(e.german_utf8) - 'a'].push_back(s.placed);
  }

  const PlacedEntry* widest = nullptr;
  for (const auto& letter : by_letter)
    for (const PlacedEntry* e : letter)
      if (widest == nullptr || e->entry.german_cwi.size() > widest->entry.german_cwi.size())
        widest = e;

  for (int letter = 0; letter < 26; ++letter) {
    const auto& all = by_letter[letter];
    const auto half = all.begin() + static_cast<std::ptrdiff_t>((all.size() + 1) / 2);
    LayOutFile({all.begin(), half}, 2 * letter, widest, built);
    LayOutFile({half, all.end()}, 2 * letter + 1, widest, built);
    built.entries += all.size();
  }
  std::stable_sort(built.warnings.begin(), built.warnings.end(), PlaceBefore);
  return built;
}

}  // namespace szotar::import
