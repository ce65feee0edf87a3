// The result screen as its description draws it, painted for a
// cell-by-cell comparison: the boxes and counters, and listed rows.
#pragma once

#include <string>
#include <vector>

#include "support/screen_test_support.h"

namespace szotar::test_support {

// The result screen before its list, as its description draws it: the list
// band, the query box with the centred query line, the banner, the counter
// box. `page` 0 draws no page number.
inline Picture ResultPicture(int text, int background, const std::string& query, int page,
                             int total) {
  Picture p(text, background);
  p.Frame(1, 9, 79, 10, text);
  p.Frame(1, 1, 55, 5, text).Fill(3, 6, 57, 6, "▀", text).Fill(57, 2, 57, 5, "█", text);
  const int length = static_cast<int>(Cwi(query).size()) + 23;
  const int x = 40 - length / 2;
  p.Text(x, 7, text, " A keresendő szöveg : ").Text(x + 22, 7, 15, query);
  p.Text(x, 8, text, std::string(static_cast<std::size_t>(length), '~'));
  p.Text(5, 3, 7, " EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT...");
  p.Frame(60, 1, 78, 5, text, 3).Fill(62, 6, 80, 6, "▀", text).Fill(80, 2, 80, 5, "█", text);
  if (page != 0) p.Text(62, 2, 7, std::to_string(page) + ". oldal");
  p.Text(62, 4, 7, "Össz. " + std::to_string(total) + " szó");
  return p;
}

// Listed lines on rows 10 on, in the list box that has grown under them;
// `white` is the 1-based position of the highlighted text in each line.
// The rows a hit takes were moved up from below: blanks on the first page,
// erased cells (`under`) on a later one.
struct Listed {
  std::string line;
  int white_position;
  std::string white;
};
struct Under {
  const char* glyph;
  int colour;
};
inline void ListRows(Picture& p, int text, const std::vector<Listed>& rows,
                     Under under = {" ", -1}) {
  const int bottom = static_cast<int>(rows.size()) + 10;
  p.Fill(1, 10, 80, bottom, under.glyph, under.colour < 0 ? text : under.colour);
  p.Frame(1, 9, 79, bottom, text);
  int row = 10;
  for (const auto& listed : rows) {
    p.Text(3, row, text, listed.line);
    if (!listed.white.empty()) p.Text(listed.white_position + 2, row, 15, listed.white);
    ++row;
  }
}

// The not-found box, its frame and shadow in `frame`, its text light grey.
inline void NotFoundBox(Picture& p, int frame) {
  p.Frame(20, 11, 60, 15, frame).Fill(22, 16, 62, 16, "▀", frame).Fill(62, 12, 62, 15, "█", frame);
  p.Text(22, 13, 7, "  NEM TALÁLTAM ILYEN KIFEJEZÉST ...");
}

// The first page of a query found nowhere, with the not-found box over it.
inline Picture NotFoundPicture(int text, int background, const std::string& query, int frame) {
  Picture p = ResultPicture(text, background, query, 1, 0);
  NotFoundBox(p, frame);
  return p;
}

}  // namespace szotar::test_support
