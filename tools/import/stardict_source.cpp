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
#include <memory>
#include <optional>
#include <vector>

#include "charset/printable.h"
#include "import/dict_data.h"
#include "import/exported_article.h"
#include "import/plain_article.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

struct Ifo {
  bool wide_offsets = false;
  std::string types;      // sametypesequence
  bool exported = false;  // written by szotar-export
};

// StarDict's own limit on a headword, with room for what others write.
constexpr std::size_t kLongestWord = 1024;

struct IdxEntry {
  std::uint64_t offset;
  std::uint32_t size;
  std::uint64_t number;  // 1-based
  std::string word;
};

// With the error_code overload, a path that cannot be examined counts as absent instead of
// throwing filesystem_error.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The .ifo is read a line at a time: it holds a few short lines.
Ifo ReadIfo(const std::string& path) {
  return ReadingFile(path, [&] {
    std::ifstream no_input;
    const auto source = OpenSource(path, no_input);
    LineReader lines(*source);
    std::string_view line;
    if (!lines.Next(line) || !line.starts_with("StarDict's dict ifo file"))
      throw SourceFailure(
          "not a StarDict .ifo file (its first line is not \"StarDict's dict ifo file\")");
    Ifo ifo;
    while (lines.Next(line)) {
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (line == "idxoffsetbits=64") ifo.wide_offsets = true;
      if (line.starts_with("sametypesequence=")) ifo.types = line.substr(17);
      if (line.starts_with("description=") &&
          line.find(kExportedStarDictMark) != std::string_view::npos)
        ifo.exported = true;
    }
    return ifo;
  });
}

// The records of an .idx or .syn, one at a time: a NUL-terminated word and
// `numbers` bytes after it, read through a window of the file.
class RecordReader {
 public:
  RecordReader(const std::string& path, std::size_t numbers)
      : path_(path),
        source_(ReadingFile(path, [&] { return OpenSource(path, no_input_); })),
        numbers_(numbers) {}

  // False at the end. Throws SourceFailure for a record cut short or a
  // word longer than kLongestWord.
  bool Next(std::string_view& word, std::string_view& numbers) {
    buffer_.erase(0, start_);
    start_ = 0;
    std::size_t nul = std::string::npos;
    for (;;) {
      nul = buffer_.find('\0');
      if (nul != std::string::npos && buffer_.size() >= nul + 1 + numbers_) break;
      if (nul == std::string::npos && buffer_.size() > kLongestWord)
        throw SourceFailure("entry " + std::to_string(number_ + 1) +
                                " has a headword longer than " + std::to_string(kLongestWord) +
                                " bytes",
                            path_);
      if (!Fill()) {
        if (buffer_.empty()) return false;
        throw SourceFailure("entry " + std::to_string(number_ + 1) + " is cut short", path_);
      }
    }
    word = std::string_view(buffer_).substr(0, nul);
    numbers = std::string_view(buffer_).substr(nul + 1, numbers_);
    start_ = nul + 1 + numbers_;
    ++number_;
    return true;
  }
  std::uint64_t number() const { return number_; }

 private:
  bool Fill() {
    char block[1 << 16];
    const std::size_t got = ReadingFile(path_, [&] { return source_->Read(block, sizeof block); });
    buffer_.append(block, got);
    return got > 0;
  }

  std::string path_;
  std::ifstream no_input_;
  std::unique_ptr<ByteSource> source_;
  std::size_t numbers_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::uint64_t number_ = 0;
};

// The bytes 00 00 01 02 give 258. The cast keeps a byte of 0x80 or more from being sign-extended
// over the higher bits where char is signed. At most eight bytes fit.
std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

// Markup (Pango, HTML, XDXF) as text: tags dropped, <br> as a line end, the
// common entities decoded.
std::string WithoutMarkup(std::string_view text) {
  // One pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;", not "<". As an
  // example, "a &lt; <b>b</b><br/>c" becomes "a < b", a line end and "c".
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const auto close = text.find('>', i);
      // A tag that is not closed drops the rest of the text.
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
          // One less than the entity's length, as the loop's own step adds the last one. An
          // ampersand that starts none of these entities is copied as it stands.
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
  // Ends the text with a line feed after a field, so that the next field starts on a new line.
  const auto take = [&](char type, std::string_view field) {
    if (type == 'm' || type == 'l') text += field;
    if (type == 'g' || type == 'h' || type == 'x') text += WithoutMarkup(field);
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
  };
  // With types "tm" and the data "haus", NUL, "house", field 't' ends at 4 and is passed over,
  // then 'm', being last, runs from 5 to the end, and the text is "house" with a line feed.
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
      // A missing NUL ends the field at the end of the data. A type letter that is the very last
      // byte gives an empty field.
      const auto end = last ? data.size() : std::min(data.find('\0', at), data.size());
      take(type, data.substr(at, end - at));
      at = end + 1;
    } else {
      if (last) break;  // binary data to the end
      // A size that is cut short ends the article, and the text gathered so far is kept.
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
  const std::size_t number_size = ifo.wide_offsets ? 8 : 4;
  std::vector<IdxEntry> entries;
  {
    RecordReader idx(idx_name, number_size + 4);
    std::string_view word, numbers;
    while (idx.Next(word, numbers))
      entries.push_back({BigEndian(numbers.substr(0, number_size)),
                         static_cast<std::uint32_t>(BigEndian(numbers.substr(number_size))),
                         idx.number(), std::string(word)});
  }
  DictData data(Exists(base + ".dict.dz") ? base + ".dict.dz" : base + ".dict");

  // The article of `entry`, or nullopt with the fault named.
  const auto article_text = [&](const IdxEntry& entry,
                                std::uint64_t place) -> std::optional<std::string> {
    const std::string what = "the article of entry " + std::to_string(entry.number) + " (\"" +
                             Excerpt(entry.word) + "\", offset " + std::to_string(entry.offset) +
                             ", size " + std::to_string(entry.size) + ")";
    if (entry.size > kLongestSourceLine) {
      intake.Fault(place, 0,
                   what + " is longer than " + std::to_string(kLongestSourceLine) + " bytes");
      return std::nullopt;
    }
    const auto bytes = data.Read(entry.offset, entry.size);
    if (!bytes) {
      intake.Fault(place, 0, what + " is past the end of " + data.path());
      return std::nullopt;
    }
    return ArticleText(*bytes, ifo.types);
  };
  // In the order of the data, so that compressed data is read forwards once.
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return entries[a].offset < entries[b].offset;
  });
  intake.NameLinesIn(idx_name);
  for (const std::uint32_t i : order) {
    const IdxEntry& entry = entries[i];
    const auto text = article_text(entry, entry.number);
    if (text && ifo.exported)
      TakeExportedArticle(*text, entry.number, intake);
    else if (text)
      intake.TakeArticle(ParsePlainArticle(*text, entry.word).WithMarks(), entry.number);
  }

  const std::string syn_name = base + ".syn";
  // An export's further forms lead to the articles already taken.
  if (ifo.exported || !Exists(syn_name)) return;
  intake.NameLinesIn(syn_name);
  // The synonyms point at entries: read in the order of their articles too.
  struct Synonym {
    std::uint32_t target;
    std::uint64_t number;
    std::string word;
  };
  std::vector<Synonym> synonyms;
  {
    RecordReader syn(syn_name, 4);
    std::string_view word, numbers;
    while (syn.Next(word, numbers)) {
      const std::uint64_t target = BigEndian(numbers);
      if (target >= entries.size()) {
        intake.Fault(syn.number(), 0,
                     "synonym " + std::to_string(syn.number()) + " (\"" + Excerpt(word) +
                         "\") names .idx entry " + std::to_string(target) +
                         " (counted from 0), but " + idx_name + " has " +
                         std::to_string(entries.size()));
        continue;
      }
      synonyms.push_back({static_cast<std::uint32_t>(target), syn.number(), std::string(word)});
    }
  }
  std::stable_sort(synonyms.begin(), synonyms.end(), [&](const Synonym& a, const Synonym& b) {
    return entries[a.target].offset < entries[b.target].offset;
  });
  for (const Synonym& synonym : synonyms) {
    // The article of the entry, under the synonym.
    const IdxEntry& entry = entries[synonym.target];
    const auto text = article_text(entry, synonym.number);
    if (!text) continue;
    PlainArticle article = ParsePlainArticle(*text, entry.word);
    article.headword = synonym.word;
    intake.TakeArticle(article.WithMarks(), synonym.number);
  }
}

}  // namespace szotar::import
