#include "screens/search/result_screen.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charset/charset.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"
#include "dictionary/search.h"
#include "screens/kit/file_error_report.h"
#include "screens/kit/screen_kit.h"
#include "screens/search/learner_results.h"
#include "screens/search/result_list.h"

namespace szotar {

namespace {

constexpr std::uint8_t kEscape = 27;

// The counter box: the page number above its rule, the total below it, one
// blank in from the frame.
constexpr int kCounterColumn = boxes::kCounterBox.left + 2;
constexpr int kPageNumberRow = boxes::kCounterBox.rule_row - 1;
constexpr int kTotalRow = boxes::kCounterBox.rule_row + 1;
// The query line and its underline, below the query box's shadow.
constexpr int kQueryLineRow = boxes::kQueryBox.bottom + 2;
constexpr std::string_view kQueryLabel = " A keresendő szöveg : "_cwi;
// The hits of a page fill the rows under the list band's top edge.
constexpr int kFirstHitRow = boxes::kListBand.top + 1;
constexpr int kLastHitRow = kFirstHitRow + kPageRows - 1;
// The query box's middle row: the waiting text, and the page-break prompt
// once the waiting text is erased.
constexpr int kMessageRow = (boxes::kQueryBox.top + boxes::kQueryBox.bottom) / 2;
constexpr std::string_view kWaitingText = " EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT..."_cwi;
constexpr int kWaitingColumn = boxes::kQueryBox.left + 4;
constexpr int kPromptColumn = boxes::kQueryBox.left + 2;
constexpr int kHitDelayMs = 50;
// A listed line starts one blank in from the list's left edge; what would
// pass its right edge's column is cut, so a hit never takes more than its
// one row, and that column of a cut line shows that more follows.
constexpr int kLineColumn = boxes::kListBand.left + 2;
constexpr int kLastLineColumn = boxes::kListBand.right;
constexpr std::size_t kLineWidth = kLastLineColumn - kLineColumn + 1;

bool IsCut(std::string_view line) { return line.size() > kLineWidth; }

bool IsCountOnly(const Program& program) { return program.Query == " "; }

// The page on which the latest hit stands (1 before the first hit).
std::int64_t PageNumber(std::int64_t matches) {
  return matches == 0 ? 1 : (matches - 1) / kPageRows + 1;
}

}  // namespace

std::string_view DictionaryMark(const Program& program, int dictionary) {
  const auto more = static_cast<std::size_t>(dictionary - 1);
  return dictionary > 0 && more < program.MoreDictionaryMarks.size()
             ? std::string_view(program.MoreDictionaryMarks[more])
             : std::string_view();
}

std::vector<std::filesystem::path> SearchedFolders(const Program& program) {
  std::vector<std::filesystem::path> folders = {program.DataDir};
  folders.insert(folders.end(), program.MoreDictionaries.begin(), program.MoreDictionaries.end());
  return folders;
}

void WriteCounters(Program& program) {
  Console& console = program.Console;
  console.SetTextColour(kLightGrey);
  if (!IsCountOnly(program)) {
    console.MoveCursor(kCounterColumn, kPageNumberRow);
    console.WriteNumber(PageNumber(program.MatchCount));
    console.WriteText(". oldal"_cwi);
  }
  console.MoveCursor(kCounterColumn, kTotalRow);
  console.WriteText("Össz. "_cwi);
  console.WriteNumber(program.MatchCount);
  console.WriteText(" szó"_cwi);
}

void DrawResultScreen(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  console.SetBackground(program.Colours.BackgroundColour);
  console.SetTextColour(text);
  DrawBox(console, boxes::kListBand);
  DrawBox(console, boxes::kQueryBox);

  // The label, the query and a blank, centred, and underlined with tildes.
  const auto length = static_cast<int>(kQueryLabel.size() + program.Query.size() + 1);
  const int column = CentredColumn(length);
  WriteAt(console, column, kQueryLineRow, text, kQueryLabel);
  console.SetTextColour(kWhite);
  console.WriteText(program.Query);
  WriteAt(console, column, kQueryLineRow + 1, text,
          std::string(static_cast<std::size_t>(length), '~'));

  WriteAt(console, kWaitingColumn, kMessageRow, kLightGrey, kWaitingText);
  console.SetTextColour(text);
  DrawBox(console, boxes::kCounterBox);
  WriteCounters(program);
}

// The line as it goes on screen: at most 77 characters, and the codes that
// the console does not draw (bell, backspace, line feed) shown as blanks, so
// every character keeps its column and the hit keeps its row. A longer line
// ends in », the character set having no ellipsis.
std::string ShownLine(std::string_view line) {
  std::string shown(line.substr(0, kLineWidth));
  for (char& c : shown)
    if (c == 7 || c == 8 || c == 10) c = ' ';
  if (IsCut(line)) shown.back() = static_cast<char>(glyph::kGuillemetRight);
  return shown;
}

// The list box grows by one row under the new hit, which is written into
// it after its dictionary's mark, if any.
void ListHit(Program& program, std::string_view line, const HitLocation& hit,
             std::string_view mark) {
  const std::string marked = mark.empty() ? std::string() : std::string(mark) + std::string(line);
  const std::string_view shown = mark.empty() ? line : std::string_view(marked);
  Console& console = program.Console;
  console.SetTextColour(program.Colours.TextColour);
  ++program.PageRow;
  const int row = kFirstHitRow + program.PageRow - 1;
  constexpr Box kList = boxes::kListBand;
  console.MoveCursor(1, row);
  console.DeleteLine();
  DrawCell(console, kList.left, row, glyph::kVertical);
  DrawCell(console, kList.right, row, glyph::kVertical);
  DrawCell(console, kList.left, row + 1, glyph::kBottomLeft);
  DrawCell(console, kList.right, row + 1, glyph::kBottomRight);
  for (int c = kList.left + 1; c < kList.right; ++c)
    DrawCell(console, c, row + 1, glyph::kHorizontal);

  console.MoveCursor(kLineColumn, row);
  console.WriteText(ShownLine(shown));
  console.NewLine();
  console.Delay(kHitDelayMs);

  // The highlight stays on what is shown, the mark of a cut line aside.
  const int column = hit.position + static_cast<int>(mark.size()) + kLineColumn - 1;
  const int last = IsCut(shown) ? kLastLineColumn - 1 : kLastLineColumn;
  if (column > last) return;
  const auto room = static_cast<std::size_t>(last - column + 1);
  WriteAt(console, column, row, kWhite, hit.text.substr(0, room));
}

// After a full page: Esc (also as the second code of an extended key) ends
// the search; any other key scrolls the page away for the next one.
ScanControl PageBreak(Program& program) {
  Console& console = program.Console;
  const int waiting_end = kWaitingColumn + static_cast<int>(kWaitingText.size()) - 1;
  EraseCells(program, kWaitingColumn, kMessageRow, waiting_end, kMessageRow);
  WriteAt(console, kPromptColumn, kMessageRow, kLightGrey,
          " KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..."_cwi);
  std::uint8_t key = console.ReadKey();
  if (key == 0) key = console.ReadKey();
  if (key == kEscape) return ScanControl::kStop;

  console.SetTextColour(kLightGrey);
  ScrollOut(console, kPageRows);
  console.SetTextColour(program.Colours.TextColour);
  DrawBox(console, boxes::kListBand);
  program.PageRow = 0;
  EraseCells(program, 1, kFirstHitRow, kColumns, kLastHitRow);
  // The waiting text back in its place, over the prompt, which is longer.
  WriteAt(console, kPromptColumn, kMessageRow, kLightGrey,
          "   EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT...  "_cwi);
  console.MoveCursor(1, 1);
  return ScanControl::kContinue;
}

void ShowNotFound(Program& program, bool read_any_line) {
  Console& console = program.Console;
  // The colour the scan leaves in force: the text colour, set for every
  // line read, or light grey when there was no line at all.
  console.SetTextColour(read_any_line ? program.Colours.TextColour : kLightGrey);
  DrawBox(console, boxes::kNotFound);
  console.SetTextColour(kLightGrey);
  console.MoveCursor(boxes::kNotFound.left + 2,
                     (boxes::kNotFound.top + boxes::kNotFound.bottom) / 2);
  console.WriteChar(7);
  console.WriteText("  NEM TALÁLTAM ILYEN KIFEJEZÉST ..."_cwi);
}

// Each line read is drawn in the text colour, so after a line that was no
// hit that colour stands in force, for the report as for what follows.
void FinishScan(Program& program, const ScanSummary& summary) {
  if (summary.read_any_line && !summary.last_line_was_hit)
    program.Console.SetTextColour(program.Colours.TextColour);
  if (summary.failure) ReportFileError(program.Console, *summary.failure);
}

namespace {

// The screens' search: the query and its capitalised form, one thread,
// one file open at a time, a piece of kScanBlockSize at a time.
ScanSummary SearchQuery(const Program& program, bool count_only, SearchSink& sink) {
  const LineMatcher pattern(program.Query, MatchOptions{});
  const std::vector<std::filesystem::path> folders = SearchedFolders(program);
  SearchSettings settings;
  settings.count_only = count_only;
  settings.piece_size = kScanBlockSize;
  return Search(folders, std::span(&pattern, 1), settings, sink);
}

// The count of one blank: the counting loop, the total written after each
// piece read that raised it, which leaves the screen as a total written
// after each hit.
class CountingSink final : public SearchSink {
 public:
  explicit CountingSink(Program& program) : program_(program), before_(program.MatchCount) {}
  std::optional<std::size_t> OnHits(std::span<const SearchHit>, PieceResult&) override {
    return std::nullopt;
  }
  bool OnPiece(PieceResult& out) override {
    if (out.hits > 0) {
      hits_ += out.hits;
      program_.MatchCount = before_ + hits_;
      WriteCounters(program_);
    }
    return false;
  }

 private:
  Program& program_;
  const std::int64_t before_;
  std::int64_t hits_ = 0;
};

// The listed search: each hit counted and drawn as it is found, after its
// dictionary's mark; a full page waits for a key.
class ListingSink final : public SearchSink {
 public:
  ListingSink(Program& program, std::string_view capitalised)
      : program_(program), capitalised_(capitalised) {}
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult&) override {
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const SearchHit& hit = hits[i];
      ++program_.MatchCount;
      WriteCounters(program_);
      ListHit(program_, hit.text, LocateHit(hit.text, program_.Query, capitalised_),
              DictionaryMark(program_, hit.dictionary));
      if (program_.PageRow == kPageRows && PageBreak(program_) == ScanControl::kStop) return i;
    }
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }

 private:
  Program& program_;
  std::string_view capitalised_;
};

// Each hit handed to the handler as it is found.
class HandingSink final : public SearchSink {
 public:
  explicit HandingSink(const HitHandler& on_hit) : on_hit_(on_hit) {}
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult&) override {
    for (std::size_t i = 0; i < hits.size(); ++i)
      if (on_hit_(hits[i].text) == ScanControl::kStop) return i;
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }

 private:
  const HitHandler& on_hit_;
};

}  // namespace

ScanSummary ScanForResults(Program& program, std::string_view, const HitHandler& on_hit) {
  HandingSink sink(on_hit);
  const ScanSummary summary = SearchQuery(program, false, sink);
  FinishScan(program, summary);
  return summary;
}

ScreenId ResultScreen(Program& program) {
  DrawResultScreen(program);
  if (UsesLearnerSearch(program) && !IsCountOnly(program)) {
    ListLearnerResults(program);
    return ScreenId::kContinue;
  }
  const std::string capitalised = CapitaliseFirst(program.Query);
  ScanSummary summary;
  if (IsCountOnly(program)) {
    CountingSink counting(program);
    summary = SearchQuery(program, true, counting);
    FinishScan(program, summary);
  } else {
    ListingSink listing(program, capitalised);
    summary = SearchQuery(program, false, listing);
    FinishScan(program, summary);
  }
  if (program.MatchCount == 0) ShowNotFound(program, summary.read_any_line);
  return ScreenId::kContinue;
}

}  // namespace szotar
