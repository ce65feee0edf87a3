#include "screens/search/result_screen.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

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

// The counter box: the page number and the total, inside its frame.
constexpr int kCounterColumn = 62, kPageNumberRow = 2, kTotalRow = 4;
// The first hit of a page goes into row 10, under the list band's top.
constexpr int kFirstHitRow = 10;
// The message row of the query box: the waiting text and the page-break
// prompt; erased between its frame's edges before the prompt.
constexpr int kMessageRow = 3;
constexpr int kMessageEraseLeft = 5, kMessageEraseRight = 51;
constexpr int kHitDelayMs = 50;
// A listed line starts in column 3; what would pass column 79 is cut, so a
// hit never takes more than its one row.
constexpr int kLineColumn = 3;
constexpr int kLastLineColumn = 79;
constexpr std::size_t kLineWidth = kLastLineColumn - kLineColumn + 1;

bool IsCountOnly(const Program& program) { return program.Query == " "; }

// The page on which the latest hit stands (1 before the first hit).
std::int64_t PageNumber(std::int64_t matches) {
  return matches == 0 ? 1 : (matches - 1) / kPageRows + 1;
}

}  // namespace

void WriteCounters(Program& program) {
  Console& console = program.console;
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
  Console& console = program.console;
  const int text = program.colours.TextColour;
  console.SetBackground(program.colours.BackgroundColour);
  console.SetTextColour(text);
  DrawBox(console, boxes::kListBand);
  DrawBox(console, boxes::kQueryBox);

  // " A keresendő szöveg :", a blank, the query and a blank, centred.
  const int length = static_cast<int>(program.Query.size()) + 23;
  const int column = CentredColumn(length);
  WriteAt(console, column, 7, text, " A keresendő szöveg : "_cwi);
  console.SetTextColour(kWhite);
  console.WriteText(program.Query);
  WriteAt(console, column, 8, text, std::string(static_cast<std::size_t>(length), '~'));

  WriteAt(console, 5, kMessageRow, kLightGrey,
          " EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT..."_cwi);
  console.SetTextColour(text);
  DrawBox(console, boxes::kCounterBox);
  WriteCounters(program);
}

// The line as it goes on screen: at most 77 characters, and the codes that
// the console does not draw (bell, backspace, line feed) shown as blanks, so
// every character keeps its column and the hit keeps its row.
std::string ShownLine(std::string_view line) {
  std::string shown(line.substr(0, kLineWidth));
  for (char& c : shown)
    if (c == 7 || c == 8 || c == 10) c = ' ';
  return shown;
}

// The list box grows by one row under the new hit, which is written into it.
void ListHit(Program& program, std::string_view line, const HitLocation& hit) {
  Console& console = program.console;
  console.SetTextColour(program.colours.TextColour);
  ++program.PageRow;
  const int row = kFirstHitRow + program.PageRow - 1;
  console.MoveCursor(1, row);
  console.DeleteLine();
  DrawCell(console, 1, row, glyph::kVertical);
  DrawCell(console, 79, row, glyph::kVertical);
  DrawCell(console, 1, row + 1, glyph::kBottomLeft);
  DrawCell(console, 79, row + 1, glyph::kBottomRight);
  for (int c = 2; c <= 78; ++c) DrawCell(console, c, row + 1, glyph::kHorizontal);

  console.MoveCursor(kLineColumn, row);
  console.WriteText(ShownLine(line));
  console.NewLine();
  console.Delay(kHitDelayMs);

  const int column = hit.position + kLineColumn - 1;
  if (column > kLastLineColumn) return;
  const auto room = static_cast<std::size_t>(kLastLineColumn - column + 1);
  WriteAt(console, column, row, kWhite, hit.text.substr(0, room));
}

// After a full page: Esc (also as the second code of an extended key) ends
// the search; any other key scrolls the page away for the next one.
ScanControl PageBreak(Program& program) {
  Console& console = program.console;
  EraseCells(program, kMessageEraseLeft, kMessageRow, kMessageEraseRight, kMessageRow);
  WriteAt(console, 3, kMessageRow, kLightGrey,
          " KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..."_cwi);
  std::uint8_t key = console.ReadKey();
  if (key == 0) key = console.ReadKey();
  if (key == kEscape) return ScanControl::kStop;

  console.SetTextColour(kLightGrey);
  ScrollOut(console, kPageRows);
  console.SetTextColour(program.colours.TextColour);
  DrawBox(console, boxes::kListBand);
  program.PageRow = 0;
  EraseCells(program, 1, 10, 80, 24);
  WriteAt(console, 3, kMessageRow, kLightGrey,
          "   EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT...  "_cwi);
  console.MoveCursor(1, 1);
  return ScanControl::kContinue;
}

void ShowNotFound(Program& program, bool read_any_line) {
  Console& console = program.console;
  // The colour the scan leaves in force: the text colour, set for every
  // line read, or light grey when there was no line at all.
  console.SetTextColour(read_any_line ? program.colours.TextColour : kLightGrey);
  DrawBox(console, boxes::kNotFound);
  console.SetTextColour(kLightGrey);
  console.MoveCursor(22, 13);
  console.WriteChar(7);
  console.WriteText("  NEM TALÁLTAM ILYEN KIFEJEZÉST ..."_cwi);
}

// Each line read is drawn in the text colour, so after a line that was no
// hit that colour stands in force, for the report as for what follows.
void FinishScan(Program& program, const ScanSummary& summary) {
  if (summary.read_any_line && !summary.last_line_was_hit)
    program.console.SetTextColour(program.colours.TextColour);
  if (summary.failure) ReportFileError(program.console, *summary.failure);
}

namespace {

// The screens' search: the query and its capitalised form, one thread,
// one file open at a time, a piece of kScanBlockSize at a time.
ScanSummary SearchQuery(const Program& program, bool count_only, SearchSink& sink) {
  const LineMatcher pattern(program.Query, MatchOptions{});
  const std::filesystem::path folders[] = {program.data_dir};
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
  ScanControl OnHit(const SearchHit&, PieceResult&) override { return ScanControl::kContinue; }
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

// Each hit handed to the handler as it is found.
class HandingSink final : public SearchSink {
 public:
  explicit HandingSink(const HitHandler& on_hit) : on_hit_(on_hit) {}
  ScanControl OnHit(const SearchHit& hit, PieceResult&) override { return on_hit_(hit.text); }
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
    return ScreenId::Continue;
  }
  const std::string capitalised = CapitaliseFirst(program.Query);
  ScanSummary summary;
  if (IsCountOnly(program)) {
    CountingSink counting(program);
    summary = SearchQuery(program, true, counting);
    FinishScan(program, summary);
  } else {
    summary = ScanForResults(program, capitalised, [&](std::string_view line) {
      ++program.MatchCount;
      WriteCounters(program);
      ListHit(program, line, LocateHit(line, program.Query, capitalised));
      return program.PageRow == kPageRows ? PageBreak(program) : ScanControl::kContinue;
    });
  }
  if (program.MatchCount == 0) ShowNotFound(program, summary.read_any_line);
  return ScreenId::Continue;
}

}  // namespace szotar
