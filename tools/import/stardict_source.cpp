// StarDict: NAME.ifo describes the dictionary; NAME.idx(.gz) lists each
// headword (UTF-8, NUL-terminated) with the offset and size of its article
// in NAME.dict(.dz) as big-endian numbers (64-bit offsets when
// idxoffsetbits=64); NAME.syn lists further headwords, each with the number
// of an .idx entry. An article is a sequence of typed fields: the types in
// sametypesequence, else each field led by its type letter; lower-case
// types are text (NUL-terminated but for the last field of a sequence),
// upper-case ones binary with a 32-bit size first.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "import/dict_data.h"
#include "import/exported_article.h"
#include "import/plain_article.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

struct Ifo {
  bool wide_offsets = false;
  std::string types;     // sametypesequence
  bool exported = false;  // written by szotar-export
};

struct IdxEntry {
  std::uint64_t offset;
  std::uint32_t size;
  std::string_view word;
};

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string ReadAll(const std::string& path) {
  return ReadingFile(path, [&] {
    std::ifstream no_input;
    const auto source = OpenSource(path, no_input);
    std::string text;
    char buffer[1 << 16];
    while (const std::size_t got = source->Read(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
  });
}

Ifo ReadIfo(const std::string& path) {
  const std::string text = ReadAll(path);
  if (!text.starts_with("StarDict's dict ifo file"))
    throw SourceFailure(
        "not a StarDict .ifo file (its first line is not \"StarDict's dict ifo file\")", path);
  Ifo ifo;
  std::string_view rest(text);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line == "idxoffsetbits=64") ifo.wide_offsets = true;
    if (line.starts_with("sametypesequence=")) ifo.types = line.substr(17);
    if (line.starts_with("description=") &&
        line.find(kExportedStarDictMark) != std::string_view::npos)
      ifo.exported = true;
  }
  return ifo;
}

std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

// Markup (Pango, HTML, XDXF) as text: tags dropped, <br> as a line end, the
// common entities decoded.
std::string WithoutMarkup(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const auto close = text.find('>', i);
      if (close == std::string_view::npos) break;
      const std::string_view tag = text.substr(i + 1, close - i - 1);
      if (tag.starts_with("br") || tag == "/p" || tag == "/div") out += '\n';
      i = close;
      continue;
    }
    if (text[i] == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool decoded = false;
      for (const auto& [entity, c] : kEntities)
        if (text.substr(i).starts_with(entity)) {
          out += c;
          i += entity.size() - 1;
          decoded = true;
          break;
        }
      if (decoded) continue;
    }
    out += text[i];
  }
  return out;
}

// The text of an article's fields; pronunciations ('t', 'y') and binary
// fields are passed over.
std::string ArticleText(std::string_view data, const std::string& types) {
  std::string text;
  const auto take = [&](char type, std::string_view field) {
    if (type == 'm' || type == 'l') text += field;
    if (type == 'g' || type == 'h' || type == 'x') text += WithoutMarkup(field);
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
  };
  std::size_t at = 0;
  for (std::size_t field = 0; at < data.size(); ++field) {
    char type = 0;
    bool last = false;
    if (!types.empty()) {
      if (field >= types.size()) break;
      type = types[field];
      last = field + 1 == types.size();
    } else {
      type = data[at++];
    }
    if (std::islower(static_cast<unsigned char>(type))) {
      const auto end = last ? data.size() : std::min(data.find('\0', at), data.size());
      take(type, data.substr(at, end - at));
      at = end + 1;
    } else {
      if (last) break;  // binary data to the end
      if (at + 4 > data.size()) break;
      at += 4 + BigEndian(data.substr(at, 4));
    }
  }
  return text;
}

}  // namespace

void ReadStarDictSource(const std::string& name, EntryIntake& intake) {
  if (name == "-") throw SourceFailure("a StarDict dictionary cannot come from standard input");
  const std::string base = name.ends_with(".ifo") ? name.substr(0, name.size() - 4) : name;
  const Ifo ifo = ReadIfo(base + ".ifo");
  const std::string idx_name = Exists(base + ".idx") ? base + ".idx" : base + ".idx.gz";
  const std::string idx = ReadAll(idx_name);
  DictData data(Exists(base + ".dict.dz") ? base + ".dict.dz" : base + ".dict");

  std::vector<IdxEntry> entries;
  const std::size_t number_size = ifo.wide_offsets ? 8 : 4;
  const auto take = [&](std::string_view word, const IdxEntry& entry, int place) {
    if (entry.size > kLongestSourceLine) {
      intake.Fault(place, 0,
                   "an article of more than " + std::to_string(kLongestSourceLine) + " bytes");
      return;
    }
    const std::string text = ArticleText(data.Read(entry.offset, entry.size), ifo.types);
    if (ifo.exported) return TakeExportedArticle(text, place, intake);
    intake.TakeArticle(ParsePlainArticle(text, word).WithMarks(), place);
  };
  for (std::size_t at = 0; at < idx.size();) {
    const auto end = idx.find('\0', at);
    if (end == std::string::npos || end + 1 + number_size + 4 > idx.size())
      throw SourceFailure("entry " + std::to_string(entries.size() + 1) + " is cut short",
                          idx_name);
    const std::string_view word(idx.data() + at, end - at);
    const std::string_view numbers(idx.data() + end + 1, number_size + 4);
    const IdxEntry entry{BigEndian(numbers.substr(0, number_size)),
                         static_cast<std::uint32_t>(BigEndian(numbers.substr(number_size))), word};
    entries.push_back(entry);
    take(word, entry, static_cast<int>(entries.size()));
    at = end + 1 + number_size + 4;
  }
  // An export's further forms lead to the articles already taken.
  if (ifo.exported || !Exists(base + ".syn")) return;
  const std::string syn = ReadAll(base + ".syn");
  int number = 0;
  for (std::size_t at = 0; at < syn.size();) {
    const auto end = syn.find('\0', at);
    if (end == std::string::npos || end + 5 > syn.size())
      throw SourceFailure("entry " + std::to_string(number + 1) + " is cut short", base + ".syn");
    ++number;
    const std::string_view word(syn.data() + at, end - at);
    const std::uint64_t target = BigEndian(std::string_view(syn.data() + end + 1, 4));
    at = end + 5;
    if (target >= entries.size()) {
      intake.Fault(static_cast<int>(target + 1), 0,
                   "a synonym in " + base + ".syn names entry " + std::to_string(target + 1) +
                       ", which is not there");
      continue;
    }
    // The article of the entry, under the synonym.
    const IdxEntry& entry = entries[target];
    if (entry.size > kLongestSourceLine) continue;
    const std::string text = ArticleText(data.Read(entry.offset, entry.size), ifo.types);
    PlainArticle article = ParsePlainArticle(text, entry.word);
    article.headword = word;
    intake.TakeArticle(article.WithMarks(), static_cast<int>(target + 1));
  }
}

}  // namespace szotar::import
