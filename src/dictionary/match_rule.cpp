#include "dictionary/match_rule.h"

#include <cstdint>

#include "charset/letters.h"
#include "dictionary/dictionary.h"
#include "dictionary/vector_fold.h"
#include "files/text_file.h"

namespace szotar {

namespace {

// Folded text, ß written as ss when accents are ignored, with the position
// in the original of each folded character. Enough room for 255 characters.
struct FoldedText {
  char text[2 * kMaxLineLength];
  std::uint8_t origin[2 * kMaxLineLength];
  std::size_t size = 0;
  std::string_view view() const { return {text, size}; }
};

void FoldInto(std::string_view in, const ByteFold& fold, bool sharp_s_as_ss, FoldedText& out) {
  const std::size_t n = in.size() < kMaxLineLength ? in.size() : kMaxLineLength;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    out.text[k] = static_cast<char>(fold(c));
    out.origin[k++] = static_cast<std::uint8_t>(i);
    if (c == kCwiSharpS && sharp_s_as_ss) {
      out.text[k] = 's';
      out.origin[k++] = static_cast<std::uint8_t>(i);
    }
  }
  out.size = k;
}

// The ends of the text count as edges, and so does the cut at 255 characters. On folded text both
// halves of a ß written as ss are letters, so a whole-word match cannot begin or end in the middle
// of one.
bool AtWordEdges(std::string_view text, std::size_t start, std::size_t end) {
  return (start == 0 || !IsWordLetter(static_cast<unsigned char>(text[start - 1]))) &&
         (end >= text.size() || !IsWordLetter(static_cast<unsigned char>(text[end])));
}

// The first occurrence of `needle` in `text` (at word edges if asked), or npos.
std::size_t FindNeedle(std::string_view text, std::string_view needle, bool whole_word) {
  // After a hit that fails the edge test the search resumes one character further, not past the
  // hit, so overlapping occurrences are tested too.
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1))
    if (!whole_word || AtWordEdges(text, at, at + needle.size())) return at;
  return std::string_view::npos;
}

}  // namespace

bool IsWordLetter(unsigned char c) { return kCwiLetters[c].letter; }

ByteFold::ByteFold(const MatchOptions& options) {
  for (int c = 0; c < 256; ++c) {
    const CwiLetter& letter = kCwiLetters[c];
    auto to = static_cast<unsigned char>(c);
    // An accented letter is its one base letter, ß is s (FoldInto writes the
    // second s); æ, a letter of its own rather than an accented a, stays.
    if (options.ignore_accents && letter.letter && (letter.base.size() == 1 || c == kCwiSharpS))
      to = static_cast<unsigned char>(letter.base[0]);
    if (options.ignore_case && kCwiLetters[to].capital) to = kCwiLetters[to].partner;
    table_[c] = to;
  }
  for (int c = 0; c < 256; ++c) identity_ = identity_ && table_[c] == c;
  // The vector loop changes A-Z (all or none), its rows of codes and ß,
  // nothing else.
  vector_fold_ = fold_detail::HaveAvx2();
  for (int c = 0; c < 256; ++c) {
    const bool capital = c >= 'A' && c <= 'Z';
    const bool expected = capital
                              ? table_[c] == (options.ignore_case ? c + 32 : c)
                              : fold_detail::InVectorRows(c) || c == kCwiSharpS || table_[c] == c;
    vector_fold_ = vector_fold_ && expected;
  }
}

void ByteFold::Apply(const char* in, std::size_t n, char* out) const {
  if (vector_fold_)
    return fold_detail::FoldAvx2(table_.data(), table_['A'] != 'A', table_[kCwiSharpS], in, n, out);
  const auto* from = reinterpret_cast<const unsigned char*>(in);
  auto* to = reinterpret_cast<unsigned char*>(out);
  for (std::size_t i = 0; i < n; ++i) to[i] = table_[from[i]];
}

// The initialiser of folds_ reads fold_, so fold_ must stay declared before it.
LineMatcher::LineMatcher(std::string_view query, const MatchOptions& options)
    : options_(options), fold_(options), folds_(!fold_.Identity()) {
  if (!folds_) {
    folded_ = query;
  } else {
    FoldedText folded;
    // FoldInto takes at most 255 characters and starts its output afresh, so a longer query is
    // folded in pieces and joined here.
    for (std::size_t at = 0; at < query.size(); at += kMaxLineLength) {
      FoldInto(query.substr(at, kMaxLineLength), fold_, options.ignore_accents, folded);
      folded_ += folded.view();
    }
  }
  capitalised_ = options.ignore_case ? folded_ : CapitaliseFirst(folded_);

  // The probe: the query itself, unless ß may stand for ss. Then a line's
  // folded form has s where its ß is, so only a piece of the query without
  // s is sure to be in it as it stands; the longest such piece, or "s".
  std::size_t from = 0, length = folded_.size();
  // With only accents ignored, "Strasse" splits at each s into "Stra", an empty piece and "e", so
  // the probe is "Stra". It is also found in "Straße", whose folded copy reads "Strase" and lacks
  // the full query.
  if (options.ignore_accents && folded_.find('s') != std::string::npos) {
    length = 0;
    for (std::size_t at = 0; at < folded_.size();) {
      const std::size_t s = folded_.find('s', at);
      const std::size_t end = s == std::string::npos ? folded_.size() : s;
      if (end - at > length) from = at, length = end - at;
      at = end + 1;
    }
    // A query made up only of s, such as "ss", leaves no piece; one s is still present where the
    // line has a ß.
    if (length == 0) from = folded_.find('s'), length = 1;
  }
  probe_ = folded_.substr(from, length);
  // Only a piece that starts the query contains the letter that the capitalised form changes; a
  // later piece is the same in both forms.
  probe_capitalised_ = from == 0 ? capitalised_.substr(0, length) : probe_;
  probe_exact_ = length == folded_.size() && !options.whole_word;
}

// The typed form is looked for in the whole line before the capitalised one, so without options
// "haus" in "Hausboot, Rathaus" matches at 13, not at 0.
std::optional<LineMatch> LineMatcher::FindIn(std::string_view line, bool whole_word) const {
  const bool two_forms = capitalised_ != folded_;
  if (!folds_) {
    const std::string_view tested = line.substr(0, kMaxLineLength);
    for (const std::string* needle : {&folded_, &capitalised_}) {
      if (const std::size_t at = FindNeedle(tested, *needle, whole_word);
          at != std::string_view::npos)
        return LineMatch{at, needle->size()};
      if (!two_forms) break;
    }
    return std::nullopt;
  }
  FoldedText folded;
  FoldInto(line, fold_, options_.ignore_accents, folded);
  for (const std::string* needle : {&folded_, &capitalised_}) {
    if (const std::size_t at = FindNeedle(folded.view(), *needle, whole_word);
        at != std::string_view::npos) {
      const std::size_t start = folded.origin[at];
      // The end comes from the origin of the last matched character, so the needle must not be
      // empty. For "sb" in "aßb", folded to "assb", the hit at 2 has origins 1 and 2: start 1, end
      // 3, length 2, with the whole ß inside.
      const std::size_t end = folded.origin[at + needle->size() - 1] + std::size_t{1};
      return LineMatch{start, end - start};
    }
    if (!two_forms) break;
  }
  return std::nullopt;
}

std::optional<LineMatch> LineMatcher::Find(std::string_view line) const {
  return FindIn(line, options_.whole_word);
}

bool LineMatcher::HasWholeWord(std::string_view line) const {
  return FindIn(line, true).has_value();
}

// Both sides are compared in folded form, so with accents ignored "Straße" equals the query
// "Strasse". No origins are needed, as only a yes or no is returned.
bool LineMatcher::Compare(std::string_view text, bool prefix) const {
  const auto same = [&](std::string_view folded, const std::string& form) {
    return prefix ? folded.starts_with(form) : folded == form;
  };
  if (!folds_) return same(text, folded_) || same(text, capitalised_);
  if (text.size() > kMaxLineLength) text = text.substr(0, kMaxLineLength);
  FoldedText folded;
  FoldInto(text, fold_, options_.ignore_accents, folded);
  return same(folded.view(), folded_) || same(folded.view(), capitalised_);
}

bool LineMatcher::Equals(std::string_view text) const { return Compare(text, false); }
bool LineMatcher::StartsWith(std::string_view text) const { return Compare(text, true); }

}  // namespace szotar
