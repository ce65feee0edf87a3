#include "import/plain_article.h"

#include <unicode/uchar.h>

#include <cctype>

#include "charset/utf8.h"

namespace szotar::import {
namespace {

std::string_view Trim(std::string_view text) {
  const auto start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// A character of the phonetic alphabet (IPA Extensions, Spacing Modifier
// Letters) at text[at], in UTF-8: lead bytes C9 and CA, CB.
bool IsPhonetic(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= 0xC9 && byte <= 0xCB;
}

// The text without its pronunciations: "/.../" after a blank or "(" and
// before the end, a blank, "," or ")", holding a phonetic character.
std::string WithoutPronunciations(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(') &&
        i + 1 < text.size() && text[i + 1] != ' ') {
      const auto close = text.find('/', i + 1);
      const bool ends =
          close != std::string_view::npos && (close + 1 == text.size() || text[close + 1] == ' ' ||
                                              text[close + 1] == ',' || text[close + 1] == ')');
      bool phonetic = false;
      for (std::size_t k = i + 1; ends && k < close && !phonetic; ++k)
        phonetic = IsPhonetic(text, k);
      if (phonetic) {
        if (out.ends_with(' ')) out.pop_back();
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// "Nephrit /neːfrˈɪt/ <masc, n, sg>": the headword, its grammar taken.
std::string TakeHeadwordLine(std::string_view line, Grammar& grammar) {
  line = Trim(line);
  if (line.ends_with('>')) {
    const auto open = line.rfind('<');
    if (open != std::string_view::npos) {
      std::string_view marks = line.substr(open + 1, line.size() - open - 2);
      while (!marks.empty()) {
        const auto comma = marks.find(',');
        grammar.Take(Trim(marks.substr(0, comma)));
        marks = comma == std::string_view::npos ? std::string_view{} : marks.substr(comma + 1);
      }
      line = Trim(line.substr(0, open));
    }
  }
  // The pronunciation: the last " /.../".
  if (line.ends_with('/') && line.size() > 1) {
    const auto open = line.rfind(" /", line.size() - 2);
    if (open != std::string_view::npos) line = Trim(line.substr(0, open));
  }
  return WithoutPronunciations(line);
}

// The text without the remarks in square brackets and the marks in angle
// brackets at its end: "Cheers! [Br.] <int>" as "Cheers!".
std::string_view WithoutTrailingRemarks(std::string_view text) {
  for (;;) {
    text = Trim(text);
    const char last = text.empty() ? '\0' : text.back();
    if (last != ']' && last != '>') return text;
    const auto open = text.rfind(last == ']' ? '[' : '<');
    if (open == std::string_view::npos) return text;
    text = text.substr(0, open);
  }
}

// The placeholders of the dictionaries, which end phrases, not sentences:
// "Nähe zu etw.", "Considering sth.".
bool EndsWithPlaceholder(std::string_view text) {
  const auto start = text.find_last_of(" /");
  const std::string_view word = start == std::string_view::npos ? text : text.substr(start + 1);
  for (const std::string_view placeholder :
       {"sb.", "sth.", "jd.", "jdm.", "jdn.", "jds.", "etw.", "etc.", "usw."})
    if (word == placeholder) return true;
  return false;
}

bool EndsSentence(std::string_view text) {
  text = WithoutTrailingRemarks(text);
  // An ellipsis after a blank ("but ...") ends one; after a word ("Dauer...")
  // it stands for the rest of that word.
  for (const std::string_view ellipsis : {"...", "\u2026"})
    if (text.ends_with(ellipsis))
      return text.substr(0, text.size() - ellipsis.size()).ends_with(' ');
  return text.ends_with('!') || text.ends_with('?') ||
         (text.ends_with('.') && !EndsWithPlaceholder(text));
}

// Its first letter, past blanks, quotation marks and leading remarks in
// square brackets ("[Sprw.] When it rains, ..."), is a capital.
bool StartsWithCapital(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '[') {
      const auto close = text.find(']', pos);
      if (close == std::string_view::npos) return false;
      pos = close + 1;
      continue;
    }
    const char32_t c = DecodeUtf8(text, pos);
    const bool quote = c == U'"' || c == U'\'' || (c >= U'\u2018' && c <= U'\u201F') ||
                       c == U'\u00AB' || c == U'\u00BB';
    if (c != U' ' && !quote) return u_isupper(static_cast<UChar32>(c));
  }
  return false;
}

}  // namespace

bool IsSentence(std::string_view text) { return EndsSentence(text) && StartsWithCapital(text); }

namespace {

// Meanings parted by ", " or "; " outside brackets, marks such as "<n>"
// dropped. In `sentences` they are parted only after a sentence's end, a
// mark or a remark in square brackets, or around an empty meaning (", ,"
// where a pronunciation was): "Hold the line, please!, Hold the wire,
// please!" holds two.
void TakeMeanings(std::string_view line, bool sentences, std::vector<std::string>& meanings) {
  std::string current;
  int depth = 0;
  bool in_mark = false;
  const auto finish = [&] {
    const std::string_view meaning = Trim(current);
    if (!meaning.empty()) meanings.emplace_back(meaning);
    current.clear();
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_mark) {
      in_mark = c != '>';
      continue;
    }
    if (c == '<') {
      in_mark = true;
      current += ' ';
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    if ((c == ',' || c == ';') && depth == 0) {
      const std::string_view before = Trim(line.substr(0, i)), rest = Trim(line.substr(i + 1));
      const bool empty = Trim(current).empty() || rest.starts_with(',') || rest.starts_with(';');
      const bool parts = !sentences || empty || before.ends_with('>') || before.ends_with(']') ||
                         EndsSentence(current);
      if (rest.empty() || (line[i + 1] == ' ' && parts)) {
        finish();
        continue;
      }
    }
    current += c;
  }
  finish();
}

// "2. " at the start of a sense.
std::string_view DropSenseNumber(std::string_view line) {
  std::size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  if (digits > 0 && digits + 1 < line.size() && line[digits] == '.' && line[digits + 1] == ' ')
    return line.substr(digits + 2);
  return line;
}

}  // namespace

PlainArticle ParsePlainArticle(std::string_view text, std::string_view headword) {
  PlainArticle article;
  article.headword = headword;
  bool first = true;
  bool sentences = false;  // the headword is a sentence: so are its senses
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first) {
      first = false;
      const std::string_view trimmed = Trim(line);
      const bool headword_line =
          headword.empty() ||
          (trimmed.starts_with(headword) &&
           (trimmed.size() == headword.size() || trimmed[headword.size()] == ' '));
      if (headword_line) article.headword = TakeHeadwordLine(line, article.grammar);
      sentences = IsSentence(article.headword);
      if (headword_line) continue;
    }
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > 1) continue;  // notes, examples, synonyms
    const std::string_view sense = Trim(line);
    if (sense.starts_with("see:") || sense.starts_with("Synonym") || sense.starts_with("Note:"))
      continue;
    const std::string meanings = WithoutPronunciations(DropSenseNumber(sense));
    TakeMeanings(meanings, sentences || IsSentence(meanings), article.meanings);
  }
  return article;
}

}  // namespace szotar::import
