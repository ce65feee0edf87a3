// Picks each page's body and builds its footer of key hints.
#include "screens/help/help_pages.h"

#include "charset/charset.h"
#include "screens/help/help_page_bodies.h"

namespace szotar {

std::span<const TextPiece> HelpPageBody(int page) {
  switch (page) {
    case 1:
      return HelpPage1Body();
    case 2:
      return HelpPage2Body();
    case 3:
      return HelpPage3Body();
    case 4:
      return HelpPage4Body();
    case 5:
      return HelpPage5Body();
    case 6:
      return HelpPage6Body();
    case 7:
      return HelpPage7Body();
    default:
      return {};
  }
}

// The three hints stand 9 blanks apart from column 5. On the first and last
// page the hint of the key that does nothing there is grey (7), the others
// white (15); on page 7 the grey hint is written over the line's blanks.
std::span<const TextPiece> HelpFooter(int page) {
  static constexpr TextPiece kFirst[] = {
      {23, 5, 15, "Következő : « PgUp »         "_cwi},
      {23, 34, 7, "Előző : « PgDn »         "_cwi},
      {23, 59, 15, "Vége : « End »"_cwi},
  };
  static constexpr TextPiece kMiddle[] = {
      {23, 5, 15, "Következő : « PgUp »         Előző : « PgDn »         Vége : « End »"_cwi},
  };
  static constexpr TextPiece kLast[] = {
      {23, 5, 15, "                             Előző : « PgDn »         Vége : « End »"_cwi},
      {23, 5, 7, "Következő : « PgUp »"_cwi},
  };
  if (page == 1) return kFirst;
  if (page == kHelpPageCount) return kLast;
  if (page > 1 && page < kHelpPageCount) return kMiddle;
  return {};
}

}  // namespace szotar
