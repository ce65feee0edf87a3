// The bodies of help pages 1 to 3, as the pager draws them: row, column,
// colour and text of each piece, every blank kept.
#include "charset/charset.h"
#include "screens/help/help_page_bodies.h"

// clang-format off
namespace szotar {

// The dictionary still writes ß where newer rules write ss; the letters' codes.
std::span<const TextPiece> HelpPage1Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "Néhány további tipp a program használatához :"_cwi},
    {5, 3, kUserTextColour, " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cwi},
    {7, 3, kUserTextColour, "■ 1998-tól a 'ß' helyett bizonyos esetekben 'ss' kerül használatba;"_cwi},
    {8, 3, kUserTextColour, "  e szótár viszont még nem veszi figyelembe e rendeletet, így hasz-"_cwi},
    {9, 3, kUserTextColour, "  nálja a 'ß' -t. Ilyen szavak pl. :"_cwi},
    {10, 3, kUserTextColour, "   ■ abfließen                      ■ Großstadt (e)"_cwi},
    {11, 3, kUserTextColour, "   ■ Anstoß (r)                     ■ Luftschloß (r)"_cwi},
    {12, 3, kUserTextColour, "   ■ Äußerung (e)                   ■ mäßigen"_cwi},
    {13, 3, kUserTextColour, "   ■ fleißig                        ■ umreißen"_cwi},
    {14, 3, kUserTextColour, "   ■ Fußnote                        ■ verschließen"_cwi},
    {15, 3, kUserTextColour, "   ■ gießen"_cwi},
    {17, 3, kUserTextColour, "■ A különleges és az ékezetes betűk ASCII kódjai :"_cwi},
    {18, 3, kUserTextColour, "   ■ & : 38         ■ Ä : 142       ■ ö : 148       ■ í : 161"_cwi},
    {19, 3, kUserTextColour, "   ■ ü : 129        ■ Á : 143       ■ Ö : 153       ■ ó : 162"_cwi},
    {20, 3, kUserTextColour, "   ■ é : 130        ■ É : 144       ■ Ü : 154       ■ ú : 163"_cwi},
    {21, 3, kUserTextColour, "   ■ ä : 132        ■ ő : 147       ■ á : 160       ■ ß : 225"_cwi},
  };
  return kBody;
}

// Nouns of several genders, plural-only nouns, forms of irregular verbs.
std::span<const TextPiece> HelpPage2Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "■ A többnemű szavak szelektáláskor a keresendő szó helyére írja be :"_cwi},
    {4, 71, 15, " )("_cwi},
    {5, 3, kUserTextColour, "  Ilyen többnemű szavak pl. :"_cwi},
    {6, 3, kUserTextColour, "   ■ Dotter (r)(s)                  ■ Koch (r)(s)"_cwi},
    {7, 3, kUserTextColour, "   ■ Interne (r)(e)                 ■ Rechte (r)(e)"_cwi},
    {8, 3, kUserTextColour, "   ■ Joghurt (r)(s)                 ■ Yoghurt (r)(s)"_cwi},
    {10, 3, kUserTextColour, "■ Csak többesszámban ( Plural ) használatos szavak keresésekor a ke-"_cwi},
    {11, 3, kUserTextColour, "  resésekor írja be :"_cwi},
    {11, 24, 15, " (Pl.)"_cwi},
    {12, 3, kUserTextColour, "  Csak többesszámban használható szavak pl. :"_cwi},
    {13, 3, kUserTextColour, "   ■ Differenzen (Pl.)              ■ Kosten (Pl.)"_cwi},
    {14, 3, kUserTextColour, "   ■ Gebeine (Pl.)                  ■ Kriechtiere (Pl.)"_cwi},
    {15, 3, kUserTextColour, "   ■ Geschwister (Pl.)              ■ X-Beine (Pl.)"_cwi},
    {17, 3, kUserTextColour, "■ A rendhagyó igék ragozott alakjait is megtalálhatjuk  a szótárban."_cwi},
    {18, 3, kUserTextColour, "  Ezek után, a magyar jelentés helyén az ige Infinitiv alakjára való"_cwi},
    {19, 3, kUserTextColour, "  utalást találunk, a 'ld.' kötőszó után. Ilyen kifejezések pl. :"_cwi},
    {20, 3, kUserTextColour, "   ■ brach     ld. brechen          ■ gab     ld. geben"_cwi},
    {21, 3, kUserTextColour, "   ■ focht     ld. fechten          ■ quoll   ld. quellen"_cwi},
  };
  return kBody;
}

// Related meanings joined by &, unrelated ones as entries of their own.
std::span<const TextPiece> HelpPage3Body() {
  static constexpr TextPiece kBody[] = {
    {4, 3, kUserTextColour, "■ Többjelentésű szavak :"_cwi},
    {5, 3, kUserTextColour, "  A szótárban több olyan szó, kifejezés is szerepel, amelynek több je-"_cwi},
    {6, 3, kUserTextColour, "  lentése van. Ha ezek a jelentések egymáshoz  hasonlóak, rokon értel-"_cwi},
    {7, 3, kUserTextColour, "  műek, akkor ezeket '&' választja el egymástól"_cwi},
    {8, 3, kUserTextColour, "  Rokon jelentésű szavak pl. :"_cwi},
    {9, 3, kUserTextColour, "   ■ abweichen            eltér & különbözik"_cwi},
    {10, 3, kUserTextColour, "   ■ Äußerung (e)         kijelentés & kifejezés & nyilatkozat"_cwi},
    {11, 3, kUserTextColour, "   ■ durchqueren          keresztülutazik & átmegy & átutazik"_cwi},
    {12, 3, kUserTextColour, "   ■ Extremität (e)       véglet & szélsőség & túlzás"_cwi},
    {13, 3, kUserTextColour, "   ■ geisteskrank         elmebajos & elmebeteg"_cwi},
    {14, 3, kUserTextColour, "   ■ Melodie (e)          dallam, melódia"_cwi},
    {15, 3, kUserTextColour, "   ■ // null und nichtig  érvénytelen & semmis // "_cwi},
    {16, 3, kUserTextColour, "   ■ vorherrschen         uralkodik & túlsúlyban van"_cwi},
    {17, 3, kUserTextColour, "   ■ wach                 eleven & éber"_cwi},
    {18, 3, kUserTextColour, "  Ha a német szó jelentései magyarul semmilyen kapcsolatban nem állnak"_cwi},
    {19, 3, kUserTextColour, "  egymással, akkor azt annyi külön szóként tartalmazza a szótár, ahány"_cwi},
    {20, 3, kUserTextColour, "  különböző jelentése van a szónak. Pl.: verschließen ; wach ; ... stb"_cwi},
  };
  return kBody;
}

}  // namespace szotar
// clang-format on
