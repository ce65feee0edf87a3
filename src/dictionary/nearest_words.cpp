#include "dictionary/nearest_words.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "charset/letters.h"
#include "dictionary/dictionary.h"
#include "dictionary/entry_parts.h"
#include "files/text_file.h"

namespace szotar {

namespace {

// How many candidates are held at most: far more than are shown, so that
// the line counts of the ones shown are right in any dictionary of words.
constexpr std::size_t kHeld = 512;

}  // namespace

int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the optimal string alignment table.
  std::vector<int> before(m + 1), previous(m + 1), row(m + 1);
  for (int j = 0; j <= m; ++j) previous[j] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int smallest = row[0];
    for (int j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int best = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        best = std::min(best, before[j - 2] + 1);
      row[j] = best;
      smallest = std::min(smallest, best);
    }
    if (smallest > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], limit + 1);
}

bool IsSlip(std::string_view a, std::string_view b, int edits) {
  if (edits == 0) return a == b;
  const auto next = [&](std::string_view changed) { return IsSlip(changed, b, edits - 1); };
  std::string changed;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i + 1 < a.size() && a[i] != a[i + 1]) {  // a swapped pair
      changed = a;
      std::swap(changed[i], changed[i + 1]);
      if (next(changed)) return true;
    }
    changed = a;  // a letter doubled
    changed.insert(i, 1, a[i]);
    if (next(changed)) return true;
    if (i + 1 < a.size() && a[i] == a[i + 1]) {  // a double letter made single
      changed = a;
      changed.erase(i, 1);
      if (next(changed)) return true;
    }
  }
  return false;
}

NearestWords::NearestWords(std::string_view query, const MatchOptions& options, std::size_t wanted)
    : fold_(options), folds_(!fold_.Identity()), wanted_(wanted) {
  query_ = Normal(query);
  std::uint8_t slots = 0;
  for (const char c : query_) {
    auto& slot = slot_[static_cast<unsigned char>(c)];
    if (slot == 0) {
      if (slots == counts_.size() - 1) {
        quick_test_ = false;
        break;
      }
      slot = ++slots;
    }
    if (counts_[slot] < 255) ++counts_[slot];
  }
  if (query_.size() <= 64)
    for (std::size_t i = 0; i < query_.size(); ++i)
      positions_[static_cast<unsigned char>(query_[i])] |= std::uint64_t{1} << i;
  std::array<bool, 256> in_query{};
  for (const char c : query_) in_query[static_cast<unsigned char>(c)] = true;
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned char c =
        folds_ ? fold_(static_cast<unsigned char>(b)) : static_cast<unsigned char>(b);
    known_[b] = in_query[c] || in_query[kCwiLetters[c].first_capital];
  }
  // What stands before and after each word weighed (EachWord): the line's
  // start or end, a blank, the "&" between meanings, the "/" of "//", of a
  // label or of an expression's end, the "(" of a gender written close.
  ByteSet before{}, after{};
  for (const char c : {' ', '&', '/', textbyte::kCr}) {
    before[static_cast<unsigned char>(c)] = true;
    after[static_cast<unsigned char>(c)] = true;
  }
  before[textbyte::kLf] = true;
  after['('] = true;
  stretches_.emplace(known_, before, after);
}

bool NearestWords::MayHoldNearWord(std::string_view line) const {
  // Every word weighed is a stretch of the line's first bytes (its
  // headword, its meanings), and its first n - 2 bytes, like every word
  // within two edits of a query of n, hold at most two bytes the query
  // lacks, however they are folded.
  line = line.substr(0, kMaxLineLength);
  const std::size_t n = query_.size();
  if (n <= 4) return true;  // a stretch of two bytes or fewer always passes
  const std::size_t width = n - 2;
  if (line.size() < width) return false;
  int foreign = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    foreign += known_[static_cast<unsigned char>(line[i])] ? 0 : 1;
    if (i >= width) foreign -= known_[static_cast<unsigned char>(line[i - width])] ? 0 : 1;
    if (i + 1 >= width && foreign <= 2) return true;
  }
  return false;
}

std::string NormalWord(std::string_view word, const ByteFold& fold) {
  std::string normal(word);
  if (!fold.Identity()) fold.Apply(word.data(), word.size(), normal.data());
  return CapitaliseFirst(normal);
}

std::string NearestWords::Normal(std::string_view word) const { return NormalWord(word, fold_); }

template <class Each>
void NearestWords::EachWord(std::string_view line, Each&& each) const {
  const EntryParts parts = SplitEntry(line.substr(0, kMaxLineLength));
  each(Headword(parts.german));
  AnyMeaning(parts.hungarian, [&each](std::string_view meaning) {
    each(meaning);
    return false;
  });
}

void NearestWords::OfferLine(std::string_view line) {
  if (!MayHoldNearWord(line)) return;
  EachWord(line, [this](std::string_view word) { Offer(word); });
}

int NearestWords::Distance(std::string_view word, int bound) const {
  const std::size_t n = query_.size(), m = word.size();
  const auto most = static_cast<std::size_t>(bound);
  if (m == 0 || m + most < n || m > n + most) return bound + 1;
  const auto normal_at = [&](std::size_t i) {
    auto c = static_cast<unsigned char>(word[i]);
    if (folds_) c = fold_(c);
    return i == 0 ? kCwiLetters[c].first_capital : c;
  };
  // Each edit brings at most one letter the query lacks: a cheap test that
  // turns most words away before they are compared.
  if (quick_test_) {
    std::array<std::uint8_t, 33> left = counts_;
    int foreign = 0;
    for (std::size_t i = 0; i < m; ++i) {
      auto& count = left[slot_[normal_at(i)]];
      if (count > 0)
        --count;
      else if (++foreign > bound)
        return bound + 1;
    }
  }
  if (n == 0 || n > 64) return EditDistance(query_, Normal(word), bound);
  // The optimal string alignment distance, one column of the table per
  // byte of the word, the query's rows as the bits of a word (Hyyro's
  // bit-vector algorithm with transpositions).
  const std::uint64_t last = std::uint64_t{1} << (n - 1);
  std::uint64_t plus = ~std::uint64_t{0}, minus = 0, diagonal = 0, previous = 0;
  int score = static_cast<int>(n);
  for (std::size_t j = 0; j < m; ++j) {
    const std::uint64_t equal = positions_[normal_at(j)];
    const std::uint64_t swapped = ((~diagonal & equal) << 1) & previous;
    diagonal = (((equal & plus) + plus) ^ plus) | equal | minus | swapped;
    std::uint64_t up = minus | ~(diagonal | plus);
    const std::uint64_t down = plus & diagonal;
    if (up & last) ++score;
    if (down & last) --score;
    up = (up << 1) | 1;  // the first row grows by one a column
    plus = (down << 1) | ~(diagonal | up);
    minus = up & diagonal;
    previous = equal;
  }
  return std::min(score, bound + 1);
}

void NearestWords::Offer(std::string_view word) {
  std::string normal = Normal(word);
  if (auto found = candidates_.find(normal); found != candidates_.end()) {
    ++found->second.lines;
    return;
  }
  const int distance = Distance(word, bound_);
  if (distance > 0 && distance <= bound_) Take(word, normal, distance);
}

namespace {

// A digest's records: a line (its place in the run, its text), then its
// words within the bound (the distance, never 0, and the word).
constexpr char kLineRecord = 0;
// What the lines kept may take, so that a word of a great many lines is
// looked for again instead.
constexpr std::size_t kKeptBytes = 2 * 1024 * 1024;
// A line's cost beside its text.
constexpr std::size_t kKeptLineCost = sizeof(std::pair<std::uint64_t, NearLine>);

}  // namespace

void NearestWords::DigestWords(std::string_view line, std::string& digest,
                               std::uint32_t index) const {
  line = line.substr(0, kMaxLineLength);
  const std::size_t before = digest.size();
  digest += kLineRecord;
  digest.append(reinterpret_cast<const char*>(&index), sizeof index);
  digest += static_cast<char>(line.size());
  digest += line;
  const std::size_t words_at = digest.size();
  EachWord(line, [&](std::string_view word) {
    const int bound = DigestBound();
    const int distance = Distance(word, bound);
    if (distance == 0 || distance > bound) return;
    digest += static_cast<char>(distance);
    digest += static_cast<char>(word.size());
    digest += word;
  });
  if (digest.size() == words_at) digest.resize(before);
}

bool NearestWords::DigestLine(std::string_view line, std::string& digest,
                              std::uint32_t index) const {
  if (!MayHoldNearWord(line)) return false;
  const std::size_t before = digest.size();
  DigestWords(line, digest, index);
  return digest.size() > before;
}

void NearestWords::DigestRun(std::string_view run, std::string& digest) const {
  const std::size_t n = query_.size();
  const int bound = DigestBound();
  const auto most = static_cast<std::size_t>(bound);
  if (n > most && n + most <= StretchFilter::kLongest) {
    stretches_->EachLine(
        run, n - most, n + most, bound,
        [&](std::string_view line, std::uint32_t index) { DigestWords(line, digest, index); });
    return;
  }
  const char* const end = run.data() + run.size();
  std::uint32_t index = 0;
  for (const char* line = run.data(); line < end; ++index) {
    const auto* cr = static_cast<const char*>(
        std::memchr(line, textbyte::kCr, static_cast<std::size_t>(end - line)));
    const char* line_end = cr != nullptr ? cr : end;
    DigestLine({line, static_cast<std::size_t>(line_end - line)}, digest, index);
    if (cr == nullptr) break;
    line = cr + 1;
    if (line < end && *line == textbyte::kLf) ++line;
  }
}

void NearestWords::TakeDigest(std::string_view digest, const DigestPlace& place) {
  const std::uint64_t piece = pieces_taken_++;
  NearLine line;
  std::uint64_t order = 0;
  for (std::size_t at = 0; at + 2 <= digest.size();) {
    if (digest[at] == kLineRecord) {
      std::uint32_t index = 0;
      std::memcpy(&index, digest.data() + at + 1, sizeof index);
      const auto size = static_cast<unsigned char>(digest[at + 1 + sizeof index]);
      line = {place.dictionary, place.file, place.first_line + index,
              std::string(digest.substr(at + 2 + sizeof index, size))};
      order = piece << 32 | index;
      at += 2 + sizeof index + size;
      continue;
    }
    const int distance = digest[at];
    const auto size = static_cast<unsigned char>(digest[at + 1]);
    const std::string_view word = digest.substr(at + 2, size);
    at += 2 + size;
    const std::string normal = Normal(word);
    Candidate* candidate = nullptr;
    if (auto found = candidates_.find(normal); found != candidates_.end()) {
      ++found->second.lines;
      candidate = &found->second;
    } else if (distance <= bound_) {
      candidate = Take(word, normal, distance);
    }
    if (candidate != nullptr) Keep(*candidate, order, line);
  }
}

void NearestWords::Keep(Candidate& candidate, std::uint64_t order, const NearLine& line) {
  if (lines_lost_ || line.text.empty()) return;
  if (!candidate.kept.empty() && candidate.kept.back().first == order) return;  // the same line
  kept_bytes_ += line.text.size() + kKeptLineCost;
  if (kept_bytes_ > kKeptBytes) {
    lines_lost_ = true;
    for (auto& entry : candidates_)
      std::vector<std::pair<std::uint64_t, NearLine>>().swap(entry.second.kept);
    kept_bytes_ = 0;
    return;
  }
  candidate.kept.emplace_back(order, line);
}

NearestWords::Candidate* NearestWords::Take(std::string_view word, const std::string& normal,
                                            int distance) {
  const auto forget = [this](const Candidate& gone) {
    for (const auto& [order, line] : gone.kept) kept_bytes_ -= line.text.size() + kKeptLineCost;
  };
  if (distance < bound_) {  // nothing farther can be among the best any more
    bound_ = distance;
    digest_bound_.store(bound_, std::memory_order_relaxed);
    std::erase_if(candidates_, [&](const auto& entry) {
      if (entry.second.distance <= bound_) return false;
      forget(entry.second);
      return true;
    });
  }
  candidates_.emplace(normal, Candidate{distance,
                                        IsSlip(query_, normal, distance),
                                        normal[0] == query_[0],
                                        1,
                                        std::string(word),
                                        {}});
  if (candidates_.size() > kHeld) {
    auto worst = candidates_.begin();
    for (auto it = candidates_.begin(); it != candidates_.end(); ++it)
      if (Better(worst->first, it->first)) worst = it;
    // Met again, it would lack the lines it had.
    lines_lost_ = true;
    forget(worst->second);
    candidates_.erase(worst);
  }
  const auto taken = candidates_.find(normal);
  return taken != candidates_.end() ? &taken->second : nullptr;
}

std::optional<std::vector<NearLine>> NearestWords::LinesOf(
    std::span<const std::string> words) const {
  if (lines_lost_) return std::nullopt;
  std::vector<const std::pair<std::uint64_t, NearLine>*> all;
  for (const std::string& word : words) {
    const auto found = candidates_.find(Normal(word));
    if (found == candidates_.end()) return std::nullopt;
    for (const auto& kept : found->second.kept) all.push_back(&kept);
  }
  std::sort(all.begin(), all.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const auto* a, const auto* b) { return a->first == b->first; }),
            all.end());
  std::vector<NearLine> lines;
  for (const auto* kept : all) lines.push_back(kept->second);
  return lines;
}

bool NearestWords::Better(const std::string& a, const std::string& b) const {
  const Candidate& x = candidates_.at(a);
  const Candidate& y = candidates_.at(b);
  return std::tuple(x.distance, !x.slip, !x.same_first, -x.lines, std::string_view(a)) <
         std::tuple(y.distance, !y.slip, !y.same_first, -y.lines, std::string_view(b));
}

std::vector<std::string> NearestWords::Best() const {
  std::vector<std::string> words;
  for (const auto& entry : candidates_) words.push_back(entry.first);
  std::sort(words.begin(), words.end(),
            [this](const std::string& a, const std::string& b) { return Better(a, b); });
  if (words.size() > wanted_) words.resize(wanted_);
  for (std::string& word : words) word = candidates_.at(word).shown;
  return words;
}

}  // namespace szotar
