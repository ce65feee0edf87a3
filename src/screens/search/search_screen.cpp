#include "screens/search/search_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "charset/charset.h"
#include "screens/kit/screen_kit.h"
#include "screens/kit/text_piece.h"

namespace szotar {

namespace {

// The tips: the user's text colour, with the keys and the page-break
// prompt in white.
constexpr TextPiece kTips[] = {
    {11, 4, kUserTextColour, "Néhány tipp a program használatához :"_cwi},
    {12, 4, kUserTextColour, " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cwi},
    {13, 7, kUserTextColour, "■ A program futását bármikor megszakíthatja, ha a "_cwi},
    {14, 7, kWhite, "          KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..."_cwi},
    {15, 7, kUserTextColour, "  utasítás megjelenésekor "_cwi},
    {15, 33, kWhite, "« ESC »"_cwi},
    {15, 40, kUserTextColour, " -et üt. Ekkor a keresés befejeződik,"_cwi},
    {16, 7, kUserTextColour, "  és a program újabb keresés lehetőségét ajánlja fel."_cwi},
    {17, 7, kUserTextColour,
     "■ Ha meg akarja számolni a szótárban szereplő szavakat ( pl. tesztelés"_cwi},
    {18, 7, kUserTextColour,
     "  céljából ), akkor a keresendő szó helyére egyszerűen csak egy szóközt"_cwi},
    {19, 7, kWhite, "  « Space »"_cwi},
    {19, 18, kUserTextColour, " írjon. Ha látni is akarja az összes szót, akkor két szóközt"_cwi},
    {20, 7, kUserTextColour, "  írjon a megfelelő helyre."_cwi},
    {21, 7, kUserTextColour, "■ A program "_cwi},
    {21, 19, kWhite, "HELP"_cwi},
    {21, 23, kUserTextColour, " -jét úgy hívhatja elő, ha a keresendő szó helyére azt"_cwi},
    {22, 7, kUserTextColour, "  írja : « HELP » ."_cwi},
};

void DrawSearchScreen(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  ClearInUserColours(program);
  // Row 25 stays black whatever the user's background.
  console.SetBackground(0);
  console.MoveCursor(1, 24);
  console.DeleteLine();
  console.SetBackground(program.Colours.BackgroundColour);

  DrawBox(console, boxes::kSearchTips);
  DrawPieces(console, kTips, text);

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
  program.Console.SetTextColour(kLightGrey);
  RestoreCursor(program);
  return program.Console.ReadLine();
}

// The tips box scrolls away, a beep, the box and its texts, one key, and the
// curtain: the user then types again on a fresh screen.
void ShowOverLongWarning(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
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

  if (program.Query.empty()) return ScreenId::kColour;
  if (program.Query.size() > kLongestQuery) {
    ShowOverLongWarning(program);
    return ScreenId::kSearch;
  }
  if (program.Query == "HELP") {
    CurtainTransition(program);
    return ScreenId::kHelp;
  }
  HideCursor(program);
  CurtainTransition(program);
  return ScreenId::kResult;
}

}  // namespace szotar
