// The bodies of help pages 1 to 3, as the pager draws them: row, column,
// colour and text of each piece, every blank kept.
#include "charset/charset.h"
#include "screens/help/help_page_bodies.h"

// clang-format off
namespace szotar {

// The dictionary still writes ß where newer rules write ss; the letters' codes.
std::span<const HelpPiece> HelpPage1Body() {
  static constexpr HelpPiece kBody[] = {
    {4, 3, kTextColour, "Néhány további tipp a program használatához :"_cwi},
    {5, 3, kTextColour, " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cwi},
    {7, 3, kTextColour, "■ 1998-tól a 'ß' helyett bizonyos esetekben 'ss' kerül használatba;"_cwi},
    {8, 3, kTextColour, "  e szótár viszont még nem veszi figyelembe e rendeletet, így hasz-"_cwi},
    {9, 3, kTextColour, "  nálja a 'ß' -t. Ilyen szavak pl. :"_cwi},
    {10, 3, kTextColour, "   ■ abfließen                      ■ Großstadt (e)"_cwi},
    {11, 3, kTextColour, "   ■ Anstoß (r)                     ■ Luftschloß (r)"_cwi},
    {12, 3, kTextColour, "   ■ Äußerung (e)                   ■ mäßigen"_cwi},
    {13, 3, kTextColour, "   ■ fleißig                        ■ umreißen"_cwi},
    {14, 3, kTextColour, "   ■ Fußnote                        ■ verschließen"_cwi},
    {15, 3, kTextColour, "   ■ gießen"_cwi},
    {17, 3, kTextColour, "■ A különleges és az ékezetes betűk ASCII kódjai :"_cwi},
    {18, 3, kTextColour, "   ■ & : 38         ■ Ä : 142       ■ ö : 148       ■ í : 161"_cwi},
    {19, 3, kTextColour, "   ■ ü : 129        ■ Á : 143       ■ Ö : 153       ■ ó : 162"_cwi},
    {20, 3, kTextColour, "   ■ é : 130        ■ É : 144       ■ Ü : 154       ■ ú : 163"_cwi},
    {21, 3, kTextColour, "   ■ ä : 132        ■ ő : 147       ■ á : 160       ■ ß : 225"_cwi},
  };
  return kBody;
}

// Nouns of several genders, plural-only nouns, forms of irregular verbs.
std::span<const HelpPiece> HelpPage2Body() {
  static constexpr HelpPiece kBody[] = {
    {4, 3, kTextColour, "■ A többnemű szavak szelektáláskor a keresendő szó helyére írja be :"_cwi},
    {4, 71, 15, " )("_cwi},
    {5, 3, kTextColour, "  Ilyen többnemű szavak pl. :"_cwi},
    {6, 3, kTextColour, "   ■ Dotter (r)(s)                  ■ Koch (r)(s)"_cwi},
    {7, 3, kTextColour, "   ■ Interne (r)(e)                 ■ Rechte (r)(e)"_cwi},
    {8, 3, kTextColour, "   ■ Joghurt (r)(s)                 ■ Yoghurt (r)(s)"_cwi},
    {10, 3, kTextColour, "■ Csak többesszámban ( Plural ) használatos szavak keresésekor a ke-"_cwi},
    {11, 3, kTextColour, "  resésekor írja be :"_cwi},
    {11, 24, 15, " (Pl.)"_cwi},
    {12, 3, kTextColour, "  Csak többesszámban használható szavak pl. :"_cwi},
    {13, 3, kTextColour, "   ■ Differenzen (Pl.)              ■ Kosten (Pl.)"_cwi},
    {14, 3, kTextColour, "   ■ Gebeine (Pl.)                  ■ Kriechtiere (Pl.)"_cwi},
    {15, 3, kTextColour, "   ■ Geschwister (Pl.)              ■ X-Beine (Pl.)"_cwi},
    {17, 3, kTextColour, "■ A rendhagyó igék ragozott alakjait is megtalálhatjuk  a szótárban."_cwi},
    {18, 3, kTextColour, "  Ezek után, a magyar jelentés helyén az ige Infinitiv alakjára való"_cwi},
    {19, 3, kTextColour, "  utalást találunk, a 'ld.' kötőszó után. Ilyen kifejezések pl. :"_cwi},
    {20, 3, kTextColour, "   ■ brach     ld. brechen          ■ gab     ld. geben"_cwi},
    {21, 3, kTextColour, "   ■ focht     ld. fechten          ■ quoll   ld. quellen"_cwi},
  };
  return kBody;
}

// Related meanings joined by &, unrelated ones as entries of their own.
std::span<const HelpPiece> HelpPage3Body() {
  static constexpr HelpPiece kBody[] = {
    {4, 3, kTextColour, "■ Többjelentésű szavak :"_cwi},
    {5, 3, kTextColour, "  A szótárban több olyan szó, kifejezés is szerepel, amelynek több je-"_cwi},
    {6, 3, kTextColour, "  lentése van. Ha ezek a jelentések egymáshoz  hasonlóak, rokon értel-"_cwi},
    {7, 3, kTextColour, "  műek, akkor ezeket '&' választja el egymástól"_cwi},
    {8, 3, kTextColour, "  Rokon jelentésű szavak pl. :"_cwi},
    {9, 3, kTextColour, "   ■ abweichen            eltér & különbözik"_cwi},
    {10, 3, kTextColour, "   ■ Äußerung (e)         kijelentés & kifejezés & nyilatkozat"_cwi},
    {11, 3, kTextColour, "   ■ durchqueren          keresztülutazik & átmegy & átutazik"_cwi},
    {12, 3, kTextColour, "   ■ Extremität (e)       véglet & szélsőség & túlzás"_cwi},
    {13, 3, kTextColour, "   ■ geisteskrank         elmebajos & elmebeteg"_cwi},
    {14, 3, kTextColour, "   ■ Melodie (e)          dallam, melódia"_cwi},
    {15, 3, kTextColour, "   ■ // null und nichtig  érvénytelen & semmis // "_cwi},
    {16, 3, kTextColour, "   ■ vorherrschen         uralkodik & túlsúlyban van"_cwi},
    {17, 3, kTextColour, "   ■ wach                 eleven & éber"_cwi},
    {18, 3, kTextColour, "  Ha a német szó jelentései magyarul semmilyen kapcsolatban nem állnak"_cwi},
    {19, 3, kTextColour, "  egymással, akkor azt annyi külön szóként tartalmazza a szótár, ahány"_cwi},
    {20, 3, kTextColour, "  különböző jelentése van a szónak. Pl.: verschließen ; wach ; ... stb"_cwi},
  };
  return kBody;
}

}  // namespace szotar
// clang-format on
