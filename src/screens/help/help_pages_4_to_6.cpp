// The bodies of help pages 4 to 6, as the pager draws them: row, column,
// colour and text of each piece, every blank kept.
#include "charset/charset.h"
#include "screens/help/help_page_bodies.h"

// clang-format off
namespace szotar {

// Reflexive verbs; words found inside expressions and compounds.
std::span<const TextPiece> HelpPage4Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "■ A visszaható (ún. 'sich'-es) igék is megtalálhatók a szótárban."_cwi},
    {5, 3, kUserTextColour, "  Jelölésük, ill. keresési módszerük : "_cwi},
    {5, 42, 15, "s."_cwi},
    {5, 44, kUserTextColour, " Ilyen szavak pl. :"_cwi},
    {6, 3, kUserTextColour, "   ■ abgeben s.                      ■ mischen s."_cwi},
    {7, 3, kUserTextColour, "   ■ abmelden s.                     ■ treffen s."_cwi},
    {8, 3, kUserTextColour, "   ■ einsperren s.                   ■ überlassen s."_cwi},
    {9, 3, kUserTextColour, "   ■ herumwerfen s.                  ■ verflechten s."_cwi},
    {10, 3, kUserTextColour, "   ■ kennenlernen s.                 ■ verletzten s."_cwi},
    {12, 3, kUserTextColour, "■ A szótár nemcsak  közvetlenül, hanem  kifejezések és szóösszetételek  tag-"_cwi},
    {13, 3, kUserTextColour, "  jaként is megkeresi  a szavakat.  Egyszerűen csak be kell  írni a szót, és"_cwi},
    {14, 3, kUserTextColour, "  néhány másodperc múlva már láthatjuk is, milyen alakokban használatos."_cwi},
    {15, 3, kUserTextColour, "  Pl. ha beírjuk a 'geben' szót, eredményül ezt kapjuk :"_cwi},
    {16, 3, kUserTextColour, "     ab"_cwi},
    {16, 10, 15, "geben"_cwi},
    {16, 15, kUserTextColour, " s. +mit+D  vmivel foglalkozik"_cwi},
    {17, 3, 15, "     geben"_cwi},
    {17, 13, kUserTextColour, "              ad & megad & idead & odaad"_cwi},
    {18, 3, kUserTextColour, "  Amint láthatjuk, a keresett szót fehéren kiemelve adja vissza a program,"_cwi},
    {19, 3, kUserTextColour, "  ezzel is megkönnyítve e felhasználó munkáját."_cwi},
    {20, 3, kUserTextColour, "  Néhány további kifejezés : 'offen'     - 'offen gesagt'"_cwi},
    {21, 3, kUserTextColour, "                             'Waage (e)' - 'in die Waage werfen'... stb."_cwi},
  };
  return kBody;
}

// Valencies and the cases; expressions between // marks.
std::span<const TextPiece> HelpPage5Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "■ Egyes német  igék, határozószók és valamennyi  prepozíció ún.  vonzatokkal"_cwi},
    {5, 3, kUserTextColour, "  használatosak. A vonzatok lehetnek prepozíciók (igék esetén)  és a vonzott"_cwi},
    {6, 3, kUserTextColour, "  szó bizonyos esetkben történő ragozott alakjai. Az egyes esetek jelölése :"_cwi},
    {7, 3, kUserTextColour, "  N : Nominativ (Alanyeset) ; A : Akkusativ (Tárgyeset) ;  G : Genitiv (Bir-"_cwi},
    {8, 3, kUserTextColour, "  tokos eset) ; D : Dativ (Részes eset)"_cwi},
    {9, 3, kUserTextColour, "  A szótárprogram a vonzatos szavakat "_cwi},
    {9, 41, 15, "+"_cwi},
    {9, 42, kUserTextColour, " hatására keresi meg. Ilyen szavak :"_cwi},
    {10, 3, kUserTextColour, "   ■ abgeben s. +mit+D               ■ mangels +G"_cwi},
    {11, 3, kUserTextColour, "   ■ aus +D                          ■ nach +D"_cwi},
    {12, 3, kUserTextColour, "   ■ dank +A/+D                      ■ neben +A"_cwi},
    {13, 3, kUserTextColour, "   ■ infolge +G"_cwi},
    {15, 3, kUserTextColour, "■ A szótár a szavak mellet gyakori kifejezéseket is tartalmaz. Ezek elején"_cwi},
    {16, 3, kUserTextColour, "  és végén "_cwi},
    {16, 14, 15, "//"_cwi},
    {16, 16, kUserTextColour, " található, keresésük is így történik. Ilyen kifejezések pl. :"_cwi},
    {17, 3, kUserTextColour, "   ■ // das dürfte so sein           meglehet //"_cwi},
    {18, 3, kUserTextColour, "   ■ // jn. um die Ecke bringen      eltesz láb alól vkit //"_cwi},
    {19, 3, kUserTextColour, "   ■ // es nimmt kein Ende           se vége, se hossza //"_cwi},
    {20, 3, kUserTextColour, "   ■ // er machte mich glauben       elhitette velem //"_cwi},
    {21, 3, kUserTextColour, "   ■ // medizinische Fakultät        orvosi kar //"_cwi},
  };
  return kBody;
}

// Capitalised forms, abbreviations, and how to change the colours.
std::span<const TextPiece> HelpPage6Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "■ A szótár  nemcsak a beírt  szót  keresi meg,  hanem annak  nagy kezdőbetűs"_cwi},
    {5, 3, kUserTextColour, "  alakjait is.  Pl. ha a "_cwi},
    {5, 28, 15, "'not'"_cwi},
    {5, 33, kUserTextColour, " szót írjuk be, akkor eredményül a következőt"_cwi},
    {6, 3, kUserTextColour, "  kapjuk :"_cwi},
    {7, 3, kUserTextColour, "   mit Müh und "_cwi},
    {7, 18, 15, "Not"_cwi},
    {7, 21, kUserTextColour, "                   üggyel-bajjal"_cwi},
    {8, 3, kUserTextColour, "   etw. tut mir "_cwi},
    {8, 19, 15, "not"_cwi},
    {8, 22, kUserTextColour, "                  szükségem van vmire"_cwi},
    {10, 3, kUserTextColour, "■ Ha a szavak rövidítésére vagyunk kíváncsiak, arra is választ ad e program."_cwi},
    {11, 3, kUserTextColour, "  Elég beírnunk ennyit : "_cwi},
    {11, 28, 15, "'/röv./'"_cwi},
    {11, 36, kUserTextColour, ", rögtön láthatjuk a képernyőn :"_cwi},
    {12, 3, kUserTextColour, "   ■ b. (bei & beim)                 ■ p.A. (per Adresse)"_cwi},
    {13, 3, kUserTextColour, "   ■ Dir. (Direktor)                 ■ q (Quintal)"_cwi},
    {14, 3, kUserTextColour, "   ■ i. (in & im)                    ■ v. (von & vom"_cwi},
    {15, 3, kUserTextColour, "   ■ N (Norden)                      ■ W (Westen)"_cwi},
    {17, 3, kUserTextColour, "■ A színek átállítására is van lehetőség, mégpedig úgy, ha a keresendő szó"_cwi},
    {18, 3, kUserTextColour, "  helyére nem ír semmit, csak egyszerűen « ENTER » -t üt."_cwi},
    {19, 3, kUserTextColour, "  A színek dokumentációja a szin.txt állományban  található. Kérem, ezt ne"_cwi},
    {20, 3, kUserTextColour, "  módosítsa, mert az működési problémákat okozhat."_cwi},
  };
  return kBody;
}

}  // namespace szotar
// clang-format on
