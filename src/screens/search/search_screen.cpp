#include "screens/search/search_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "charset/charset.h"
#include "screens/kit/screen_kit.h"

namespace szotar {

namespace {

// A piece of a tips row is in the user's text colour or in white.
enum class Ink { kUser, kHighlight };
struct Piece {
  Ink ink = Ink::kUser;
  std::string_view text;
};
// Pieces of one row, each written at the cursor after the one before.
struct TipRow {
  int column, row;
  std::array<Piece, 3> pieces;
};

constexpr std::array<TipRow, 12> kTips{{
    {4, 11, {{{Ink::kUser, "Néhány tipp a program használatához :"_cwi}}}},
    {4, 12, {{{Ink::kUser, " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cwi}}}},
    {7, 13, {{{Ink::kUser, "■ A program futását bármikor megszakíthatja, ha a "_cwi}}}},
    {7,
     14,
     {{{Ink::kHighlight, "          KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..."_cwi}}}},
    {7,
     15,
     {{{Ink::kUser, "  utasítás megjelenésekor "_cwi},
       {Ink::kHighlight, "« ESC »"_cwi},
       {Ink::kUser, " -et üt. Ekkor a keresés befejeződik,"_cwi}}}},
    {7, 16, {{{Ink::kUser, "  és a program újabb keresés lehetőségét ajánlja fel."_cwi}}}},
    {7,
     17,
     {{{Ink::kUser,
        "■ Ha meg akarja számolni a szótárban szereplő szavakat ( pl. tesztelés"_cwi}}}},
    {7,
     18,
     {{{Ink::kUser,
        "  céljából ), akkor a keresendő szó helyére egyszerűen csak egy szóközt"_cwi}}}},
    {7,
     19,
     {{{Ink::kHighlight, "  « Space »"_cwi},
       {Ink::kUser, " írjon. Ha látni is akarja az összes szót, akkor két szóközt"_cwi}}}},
    {7, 20, {{{Ink::kUser, "  írjon a megfelelő helyre."_cwi}}}},
    {7,
     21,
     {{{Ink::kUser, "■ A program "_cwi},
       {Ink::kHighlight, "HELP"_cwi},
       {Ink::kUser, " -jét úgy hívhatja elő, ha a keresendő szó helyére azt"_cwi}}}},
    {7, 22, {{{Ink::kUser, "  írja : « HELP » ."_cwi}}}},
}};

void WriteTipRow(Program& program, const TipRow& tip) {
  Console& console = program.console;
  console.MoveCursor(tip.column, tip.row);
  for (const Piece& piece : tip.pieces) {
    if (piece.text.empty()) continue;
    console.SetTextColour(piece.ink == Ink::kHighlight ? kWhite : program.colours.TextColour);
    console.WriteText(piece.text);
  }
}

void DrawSearchScreen(Program& program) {
  Console& console = program.console;
  const int text = program.colours.TextColour;
  console.SetBackground(program.colours.BackgroundColour);
  console.SetTextColour(text);
  console.ClearScreen();
  // Row 25 stays black whatever the user's background.
  console.SetBackground(0);
  console.MoveCursor(1, 24);
  console.DeleteLine();
  console.SetBackground(program.colours.BackgroundColour);

  DrawBox(console, boxes::kSearchTips);
  for (const TipRow& tip : kTips) WriteTipRow(program, tip);

  console.SetTextColour(text);
  DrawBox(console, boxes::kSearchHeading);
  WriteAt(console, 4, 2, text,
          " Az alábbi helyre szavak, szóösszetételek, betűcsoportok és a német ill. "_cwi);
  WriteAt(console, 4, 3, text, "                a magyar igék vonzatai egyaránt beírhatók."_cwi);

  console.SetTextColour(text);
  DrawBox(console, boxes::kSearchPrompt);
  WriteAt(console, 7, 7, text, "Kérem a keresendő magyar/német szót :   "_cwi);
}

std::string ReadQuery(Program& program) {
  program.console.SetTextColour(kLightGrey);
  RestoreCursor(program);
  return program.console.ReadLine();
}

// The tips box scrolls away, a beep, the box and its texts, one key, and the
// curtain: the user then types again on a fresh screen.
void ShowOverLongWarning(Program& program) {
  Console& console = program.console;
  const int text = program.colours.TextColour;
  console.SetTextColour(kLightGrey);
  ScrollOut(console, 15);
  console.WriteChar(7);

  console.SetTextColour(text);
  DrawBox(console, boxes::kOverLongWarning);
  WriteAt(console, 27, 11, text, "Figyelem !"_cwi);
  WriteAt(console, 27, 12, text, " ▀▀▀▀▀▀▀▀▀"_cwi);
  WriteAt(console, 27, 14, text, "A keresendő szó nem le-"_cwi);
  WriteAt(console, 27, 15, text, "het hosszabb 30  karak-"_cwi);
  WriteAt(console, 27, 16, text, "ternél. Kérem, legköze-"_cwi);
  WriteAt(console, 27, 17, text, "lebb ügyelje erre ! "_cwi);
  WriteAt(console, 30, 24, kWhite, "KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..."_cwi);

  // Only the first code of the key: the curtain's drain takes a second one.
  console.ReadKey();
  CurtainTransition(program);
}

}  // namespace

ScreenId SearchScreen(Program& program) {
  program.MatchCount = 0;
  program.PageRow = 0;
  DrawSearchScreen(program);
  program.Query = ReadQuery(program);

  if (program.Query.empty()) return ScreenId::Colour;
  if (program.Query.size() > kLongestQuery) {
    ShowOverLongWarning(program);
    return ScreenId::Search;
  }
  if (program.Query == "HELP") {
    CurtainTransition(program);
    return ScreenId::Help;
  }
  HideCursor(program);
  CurtainTransition(program);
  return ScreenId::Result;
}

}  // namespace szotar
