// The seven pages' bodies: every piece at its row and column, in its
// colour, with the length the page's table gives it, and nothing else on
// the page. The texts below are the pages' own wording, typed in UTF-8.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "help_test_support.h"
#include "screens/help/help_pages.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;
using test_support::HelpRun;

constexpr int kUser = -1;  // the user's TextColour

struct ExpectedPiece {
  int page, row, column, colour;
  int characters;  // the text's length, blanks included
  const char* text;
};

// clang-format off
constexpr ExpectedPiece kPieces[] = {
    {1, 4, 3, kUser, 45, "Néhány további tipp a program használatához :"},
    {1, 5, 3, kUser, 46, " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {1, 7, 3, kUser, 67, "■ 1998-tól a 'ß' helyett bizonyos esetekben 'ss' kerül használatba;"},
    {1, 8, 3, kUser, 67, "  e szótár viszont még nem veszi figyelembe e rendeletet, így hasz-"},
    {1, 9, 3, kUser, 36, "  nálja a 'ß' -t. Ilyen szavak pl. :"},
    {1, 10, 3, kUser, 51, "   ■ abfließen                      ■ Großstadt (e)"},
    {1, 11, 3, kUser, 52, "   ■ Anstoß (r)                     ■ Luftschloß (r)"},
    {1, 12, 3, kUser, 45, "   ■ Äußerung (e)                   ■ mäßigen"},
    {1, 13, 3, kUser, 46, "   ■ fleißig                        ■ umreißen"},
    {1, 14, 3, kUser, 50, "   ■ Fußnote                        ■ verschließen"},
    {1, 15, 3, kUser, 11, "   ■ gießen"},
    {1, 17, 3, kUser, 50, "■ A különleges és az ékezetes betűk ASCII kódjai :"},
    {1, 18, 3, kUser, 61, "   ■ & : 38         ■ Ä : 142       ■ ö : 148       ■ í : 161"},
    {1, 19, 3, kUser, 61, "   ■ ü : 129        ■ Á : 143       ■ Ö : 153       ■ ó : 162"},
    {1, 20, 3, kUser, 61, "   ■ é : 130        ■ É : 144       ■ Ü : 154       ■ ú : 163"},
    {1, 21, 3, kUser, 61, "   ■ ä : 132        ■ ő : 147       ■ á : 160       ■ ß : 225"},
    {2, 4, 3, kUser, 68, "■ A többnemű szavak szelektáláskor a keresendő szó helyére írja be :"},
    {2, 4, 71, 15, 3, " )("},
    {2, 5, 3, kUser, 29, "  Ilyen többnemű szavak pl. :"},
    {2, 6, 3, kUser, 49, "   ■ Dotter (r)(s)                  ■ Koch (r)(s)"},
    {2, 7, 3, kUser, 51, "   ■ Interne (r)(e)                 ■ Rechte (r)(e)"},
    {2, 8, 3, kUser, 52, "   ■ Joghurt (r)(s)                 ■ Yoghurt (r)(s)"},
    {2, 10, 3, kUser, 68, "■ Csak többesszámban ( Plural ) használatos szavak keresésekor a ke-"},
    {2, 11, 3, kUser, 21, "  resésekor írja be :"},
    {2, 11, 24, 15, 6, " (Pl.)"},
    {2, 12, 3, kUser, 45, "  Csak többesszámban használható szavak pl. :"},
    {2, 13, 3, kUser, 50, "   ■ Differenzen (Pl.)              ■ Kosten (Pl.)"},
    {2, 14, 3, kUser, 55, "   ■ Gebeine (Pl.)                  ■ Kriechtiere (Pl.)"},
    {2, 15, 3, kUser, 51, "   ■ Geschwister (Pl.)              ■ X-Beine (Pl.)"},
    {2, 17, 3, kUser, 68, "■ A rendhagyó igék ragozott alakjait is megtalálhatjuk  a szótárban."},
    {2, 18, 3, kUser, 68, "  Ezek után, a magyar jelentés helyén az ige Infinitiv alakjára való"},
    {2, 19, 3, kUser, 65, "  utalást találunk, a 'ld.' kötőszó után. Ilyen kifejezések pl. :"},
    {2, 20, 3, kUser, 55, "   ■ brach     ld. brechen          ■ gab     ld. geben"},
    {2, 21, 3, kUser, 57, "   ■ focht     ld. fechten          ■ quoll   ld. quellen"},
    {3, 4, 3, kUser, 24, "■ Többjelentésű szavak :"},
    {3, 5, 3, kUser, 70, "  A szótárban több olyan szó, kifejezés is szerepel, amelynek több je-"},
    {3, 6, 3, kUser, 70, "  lentése van. Ha ezek a jelentések egymáshoz  hasonlóak, rokon értel-"},
    {3, 7, 3, kUser, 47, "  műek, akkor ezeket '&' választja el egymástól"},
    {3, 8, 3, kUser, 30, "  Rokon jelentésű szavak pl. :"},
    {3, 9, 3, kUser, 44, "   ■ abweichen            eltér & különbözik"},
    {3, 10, 3, kUser, 62, "   ■ Äußerung (e)         kijelentés & kifejezés & nyilatkozat"},
    {3, 11, 3, kUser, 61, "   ■ durchqueren          keresztülutazik & átmegy & átutazik"},
    {3, 12, 3, kUser, 53, "   ■ Extremität (e)       véglet & szélsőség & túlzás"},
    {3, 13, 3, kUser, 47, "   ■ geisteskrank         elmebajos & elmebeteg"},
    {3, 14, 3, kUser, 41, "   ■ Melodie (e)          dallam, melódia"},
    {3, 15, 3, kUser, 50, "   ■ // null und nichtig  érvénytelen & semmis // "},
    {3, 16, 3, kUser, 52, "   ■ vorherrschen         uralkodik & túlsúlyban van"},
    {3, 17, 3, kUser, 39, "   ■ wach                 eleven & éber"},
    {3, 18, 3, kUser, 70, "  Ha a német szó jelentései magyarul semmilyen kapcsolatban nem állnak"},
    {3, 19, 3, kUser, 70, "  egymással, akkor azt annyi külön szóként tartalmazza a szótár, ahány"},
    {3, 20, 3, kUser, 70, "  különböző jelentése van a szónak. Pl.: verschließen ; wach ; ... stb"},
    {4, 4, 3, kUser, 65, "■ A visszaható (ún. 'sich'-es) igék is megtalálhatók a szótárban."},
    {4, 5, 3, kUser, 39, "  Jelölésük, ill. keresési módszerük : "},
    {4, 5, 42, 15, 2, "s."},
    {4, 5, 44, kUser, 19, " Ilyen szavak pl. :"},
    {4, 6, 3, kUser, 49, "   ■ abgeben s.                      ■ mischen s."},
    {4, 7, 3, kUser, 49, "   ■ abmelden s.                     ■ treffen s."},
    {4, 8, 3, kUser, 52, "   ■ einsperren s.                   ■ überlassen s."},
    {4, 9, 3, kUser, 53, "   ■ herumwerfen s.                  ■ verflechten s."},
    {4, 10, 3, kUser, 52, "   ■ kennenlernen s.                 ■ verletzten s."},
    {4, 12, 3, kUser, 76, "■ A szótár nemcsak  közvetlenül, hanem  kifejezések és szóösszetételek  tag-"},
    {4, 13, 3, kUser, 76, "  jaként is megkeresi  a szavakat.  Egyszerűen csak be kell  írni a szót, és"},
    {4, 14, 3, kUser, 72, "  néhány másodperc múlva már láthatjuk is, milyen alakokban használatos."},
    {4, 15, 3, kUser, 56, "  Pl. ha beírjuk a 'geben' szót, eredményül ezt kapjuk :"},
    {4, 16, 3, kUser, 7, "     ab"},
    {4, 16, 10, 15, 5, "geben"},
    {4, 16, 15, kUser, 30, " s. +mit+D  vmivel foglalkozik"},
    {4, 17, 3, 15, 10, "     geben"},
    {4, 17, 13, kUser, 40, "              ad & megad & idead & odaad"},
    {4, 18, 3, kUser, 74, "  Amint láthatjuk, a keresett szót fehéren kiemelve adja vissza a program,"},
    {4, 19, 3, kUser, 47, "  ezzel is megkönnyítve e felhasználó munkáját."},
    {4, 20, 3, kUser, 57, "  Néhány további kifejezés : 'offen'     - 'offen gesagt'"},
    {4, 21, 3, kUser, 72, "                             'Waage (e)' - 'in die Waage werfen'... stb."},
    {5, 4, 3, kUser, 76, "■ Egyes német  igék, határozószók és valamennyi  prepozíció ún.  vonzatokkal"},
    {5, 5, 3, kUser, 76, "  használatosak. A vonzatok lehetnek prepozíciók (igék esetén)  és a vonzott"},
    {5, 6, 3, kUser, 76, "  szó bizonyos esetkben történő ragozott alakjai. Az egyes esetek jelölése :"},
    {5, 7, 3, kUser, 76, "  N : Nominativ (Alanyeset) ; A : Akkusativ (Tárgyeset) ;  G : Genitiv (Bir-"},
    {5, 8, 3, kUser, 39, "  tokos eset) ; D : Dativ (Részes eset)"},
    {5, 9, 3, kUser, 38, "  A szótárprogram a vonzatos szavakat "},
    {5, 9, 41, 15, 1, "+"},
    {5, 9, 42, kUser, 36, " hatására keresi meg. Ilyen szavak :"},
    {5, 10, 3, kUser, 49, "   ■ abgeben s. +mit+D               ■ mangels +G"},
    {5, 11, 3, kUser, 46, "   ■ aus +D                          ■ nach +D"},
    {5, 12, 3, kUser, 47, "   ■ dank +A/+D                      ■ neben +A"},
    {5, 13, 3, kUser, 15, "   ■ infolge +G"},
    {5, 15, 3, kUser, 74, "■ A szótár a szavak mellet gyakori kifejezéseket is tartalmaz. Ezek elején"},
    {5, 16, 3, kUser, 11, "  és végén "},
    {5, 16, 14, 15, 2, "//"},
    {5, 16, 16, kUser, 62, " található, keresésük is így történik. Ilyen kifejezések pl. :"},
    {5, 17, 3, kUser, 48, "   ■ // das dürfte so sein           meglehet //"},
    {5, 18, 3, kUser, 60, "   ■ // jn. um die Ecke bringen      eltesz láb alól vkit //"},
    {5, 19, 3, kUser, 58, "   ■ // es nimmt kein Ende           se vége, se hossza //"},
    {5, 20, 3, kUser, 55, "   ■ // er machte mich glauben       elhitette velem //"},
    {5, 21, 3, kUser, 50, "   ■ // medizinische Fakultät        orvosi kar //"},
    {6, 4, 3, kUser, 76, "■ A szótár  nemcsak a beírt  szót  keresi meg,  hanem annak  nagy kezdőbetűs"},
    {6, 5, 3, kUser, 25, "  alakjait is.  Pl. ha a "},
    {6, 5, 28, 15, 5, "'not'"},
    {6, 5, 33, kUser, 45, " szót írjuk be, akkor eredményül a következőt"},
    {6, 6, 3, kUser, 10, "  kapjuk :"},
    {6, 7, 3, kUser, 15, "   mit Müh und "},
    {6, 7, 18, 15, 3, "Not"},
    {6, 7, 21, kUser, 32, "                   üggyel-bajjal"},
    {6, 8, 3, kUser, 16, "   etw. tut mir "},
    {6, 8, 19, 15, 3, "not"},
    {6, 8, 22, kUser, 37, "                  szükségem van vmire"},
    {6, 10, 3, kUser, 76, "■ Ha a szavak rövidítésére vagyunk kíváncsiak, arra is választ ad e program."},
    {6, 11, 3, kUser, 25, "  Elég beírnunk ennyit : "},
    {6, 11, 28, 15, 8, "'/röv./'"},
    {6, 11, 36, kUser, 32, ", rögtön láthatjuk a képernyőn :"},
    {6, 12, 3, kUser, 57, "   ■ b. (bei & beim)                 ■ p.A. (per Adresse)"},
    {6, 13, 3, kUser, 50, "   ■ Dir. (Direktor)                 ■ q (Quintal)"},
    {6, 14, 3, kUser, 52, "   ■ i. (in & im)                    ■ v. (von & vom"},
    {6, 15, 3, kUser, 49, "   ■ N (Norden)                      ■ W (Westen)"},
    {6, 17, 3, kUser, 74, "■ A színek átállítására is van lehetőség, mégpedig úgy, ha a keresendő szó"},
    {6, 18, 3, kUser, 57, "  helyére nem ír semmit, csak egyszerűen « ENTER » -t üt."},
    {6, 19, 3, kUser, 74, "  A színek dokumentációja a szin.txt állományban  található. Kérem, ezt ne"},
    {6, 20, 3, kUser, 50, "  módosítsa, mert az működési problémákat okozhat."},
    {7, 7, 5, kUser, 71, "Remélem, megnyerte tetszését e program, melyet igen nagy gonddal és sok"},
    {7, 8, 5, kUser, 71, "idő befektetésével készítettem.  Amennyiben mégis van valamilyen észre-"},
    {7, 9, 5, kUser, 57, "vétele, megjegyzése, kérem keressen meg az alábbi címen :"},
    {7, 16, 5, kUser, 72, "A program szabadon terjeszthető, az általa okozott bárminemű hibáért fe-"},
    {7, 17, 5, kUser, 24, "lelősséget nem vállalok."},
};
// clang-format on

// Page 7's contact lines, centred: a text of even length n begins in column
// 42 - n/2, so its middle falls between columns 41 and 42.
struct ContactLine {
  int row;
  const char* text;
};
constexpr ContactLine kContactLines[] = {
    {11, "Szótár"},
    {12, "német-magyar és magyar-német szótárprogram"},
    {13, "Észrevételek : a projekt hibakövetőjében"},
    {14, "Licenc : MIT"},
};

int Length(const char* utf8) { return static_cast<int>(Cwi(utf8).size()); }

std::vector<ExpectedPiece> PiecesOf(int page) {
  std::vector<ExpectedPiece> pieces;
  for (const auto& piece : kPieces)
    if (piece.page == page) pieces.push_back(piece);
  return pieces;
}

TEST(HelpPageText, TheTablesAgreeWithTheirCharacterCounts) {
  for (const auto& piece : kPieces)
    EXPECT_EQ(Length(piece.text), piece.characters)
        << "page " << piece.page << " row " << piece.row << " column " << piece.column;
}

// Compared as data, so that a lost trailing blank, invisible on the screen,
// shows too.
TEST(HelpPageText, EachBodyHoldsThePiecesInTheirOrder) {
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const auto expected = PiecesOf(page);
    const auto body = HelpPageBody(page);
    ASSERT_EQ(body.size(), expected.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(expected[i].row));
      EXPECT_EQ(body[i].row, expected[i].row);
      EXPECT_EQ(body[i].column, expected[i].column);
      EXPECT_EQ(body[i].colour, expected[i].colour == kUser ? kUserTextColour : expected[i].colour);
      EXPECT_EQ(static_cast<int>(body[i].text.size()), expected[i].characters);
      EXPECT_EQ(std::string(body[i].text), Cwi(expected[i].text));
    }
  }
}

TEST(HelpPageText, PageSevenHasItsFixedLinesAndFourCentredContactLines) {
  const auto body = HelpPageBody(7);
  const auto fixed = PiecesOf(7);
  ASSERT_EQ(body.size(), fixed.size() + 4);
  std::size_t next_fixed = 0;
  for (const auto& piece : body) {
    SCOPED_TRACE("row " + std::to_string(piece.row));
    EXPECT_EQ(piece.column, 5);
    EXPECT_EQ(piece.colour, kUserTextColour);
    if (piece.row >= 11 && piece.row <= 14) {
      const std::string text = Cwi(kContactLines[piece.row - 11].text);
      ASSERT_EQ(text.size() % 2, 0u);
      const std::size_t first_column = 42 - text.size() / 2;
      EXPECT_EQ(std::string(piece.text), std::string(first_column - 5, ' ') + text);
    } else {
      ASSERT_LT(next_fixed, fixed.size());
      EXPECT_EQ(piece.row, fixed[next_fixed].row);
      EXPECT_EQ(std::string(piece.text), Cwi(fixed[next_fixed].text));
      ++next_fixed;
    }
  }
}

// Every body piece on the screen, and blanks everywhere else between the
// frame's edges on rows 4 to 22.
class HelpPageScreen : public ::testing::TestWithParam<int> {};

TEST_P(HelpPageScreen, ShowsEveryPieceInItsColourAndNothingElse) {
  const int page = GetParam();
  const ColourSettings colours{14, 1};
  HelpRun run(colours);
  run.ShowPage(page);
  ASSERT_EQ(run.TitlePage(), page);

  std::array<std::array<bool, 81>, 26> covered{};
  const auto expect_piece = [&](int row, int column, int colour, const char* text) {
    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
    const int length = Length(text);
    EXPECT_EQ(TextAt(run.console, column, row, length), text);
    EXPECT_EQ(ColourOf(run.console, column, row, length),
              colour == kUser ? colours.TextColour : colour);
    for (int c = column; c < column + length; ++c) {
      EXPECT_FALSE(run.console.At(c, row).blink) << c;
      covered[row][c] = true;
    }
  };
  for (const auto& piece : PiecesOf(page))
    expect_piece(piece.row, piece.column, piece.colour, piece.text);
  if (page == 7)
    for (const auto& line : kContactLines)
      expect_piece(line.row, 42 - Length(line.text) / 2, kUser, line.text);

  for (int row = 4; row <= 22; ++row)
    for (int column = 2; column <= 79; ++column) {
      EXPECT_EQ(run.console.At(column, row).background, colours.BackgroundColour)
          << column << "," << row;
      if (!covered[row][column]) {
        EXPECT_EQ(run.console.At(column, row).code, ' ')
            << "stray text at " << column << "," << row;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPages, HelpPageScreen, ::testing::Range(1, 8));

}  // namespace
}  // namespace szotar
