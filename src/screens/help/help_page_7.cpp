// The body of help page 7, the page about the program: thanks, where to send
// remarks, the program's name and licence, and the note on distribution.
#include "charset/charset.h"
#include "screens/help/contact_line.h"
#include "screens/help/help_page_bodies.h"

// clang-format off
namespace szotar {

std::span<const TextPiece> HelpPage7Body() {
  static constexpr TextPiece kBody[] = {
    {7, 5, kUserTextColour, "Remélem, megnyerte tetszését e program, melyet igen nagy gonddal és sok"_cwi},
    {8, 5, kUserTextColour, "idő befektetésével készítettem.  Amennyiben mégis van valamilyen észre-"_cwi},
    {9, 5, kUserTextColour, "vétele, megjegyzése, kérem keressen meg az alábbi címen :"_cwi},
    {11, kContactColumn, kUserTextColour, kCentredContact<"Szótár">},
    {12, kContactColumn, kUserTextColour, kCentredContact<"német-magyar és magyar-német szótárprogram">},
    {13, kContactColumn, kUserTextColour, kCentredContact<"Észrevételek : a projekt hibakövetőjében">},
    {14, kContactColumn, kUserTextColour, kCentredContact<"Licenc : MIT">},
    {16, 5, kUserTextColour, "A program szabadon terjeszthető, az általa okozott bárminemű hibáért fe-"_cwi},
    {17, 5, kUserTextColour, "lelősséget nem vállalok."_cwi},
  };
  return kBody;
}

}  // namespace szotar
// clang-format on
