// The body of help page 7, the page about the program: thanks, where to send
// remarks, the program's name and licence, and the note on distribution.
#include "charset/charset.h"
#include "screens/help/contact_line.h"
#include "screens/help/help_page_bodies.h"

// clang-format off
namespace szotar {

std::span<const HelpPiece> HelpPage7Body() {
  static constexpr HelpPiece kBody[] = {
    {7, 5, kTextColour, "Remélem, megnyerte tetszését e program, melyet igen nagy gonddal és sok"_cwi},
    {8, 5, kTextColour, "idő befektetésével készítettem.  Amennyiben mégis van valamilyen észre-"_cwi},
    {9, 5, kTextColour, "vétele, megjegyzése, kérem keressen meg az alábbi címen :"_cwi},
    {11, kContactColumn, kTextColour, kCentredContact<"Szótár">},
    {12, kContactColumn, kTextColour, kCentredContact<"német-magyar és magyar-német szótárprogram">},
    {13, kContactColumn, kTextColour, kCentredContact<"Észrevételek : a projekt hibakövetőjében">},
    {14, kContactColumn, kTextColour, kCentredContact<"Licenc : MIT">},
    {16, 5, kTextColour, "A program szabadon terjeszthető, az általa okozott bárminemű hibáért fe-"_cwi},
    {17, 5, kTextColour, "lelősséget nem vállalok."_cwi},
  };
  return kBody;
}

}  // namespace szotar
// clang-format on
