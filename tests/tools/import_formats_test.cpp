// The public dictionary formats, each from a small sample in
// tests/tools/fixtures: what the dictionary gets from them.
#include <algorithm>

#include "charset/charset.h"
#include "tools/import_fixture.h"

namespace szotar::import {
namespace {

using test_support::ReadBytes;

fs::path Fixture(const std::string& name) {
  return fs::path(SZOTAR_SOURCE_DIR) / "tests" / "tools" / "fixtures" / name;
}

class ImportFormat : public ImportCommand {
 protected:
  // Every line of the dictionary as UTF-8, the gap as written.
  std::vector<std::string> AllLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < 52; ++i) {
      const std::string bytes = ReadBytes(Nemet() / DictionaryName(i));
      for (std::size_t start = 0; start < bytes.size();) {
        const auto end = bytes.find("\r\n", start);
        lines.push_back(CwiToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
      }
    }
    return lines;
  }
  // The lines with their gaps as one TAB, to compare without the column.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const std::string& line : AllLines()) {
      const auto gap = line.find("  ");
      EXPECT_NE(gap, std::string::npos) << line;
      entries.push_back(line.substr(0, gap) + "\t" + line.substr(line.find_first_not_of(' ', gap)));
    }
    return entries;
  }
  static std::string DictionaryName(int i) {
    return std::string(1, static_cast<char>('a' + i / 2)) + (i % 2 == 0 ? "01.txt" : "02.txt");
  }
};

using Lines = std::vector<std::string>;

// In German order.
const Lines kDictdEntries = {
    // Sentences are parted only after a sentence's end.
    "2008 fusionierten Delta und Northwest Airlines.\tIn 2008, Delta and Northwest airlines "
    "united.",
    "Bitte bleiben Sie am Apparat!\tHold the line, please!",
    "Bitte bleiben Sie am Apparat!\tHold the wire, please!",
    "Café (Café Central) (s)\tkávéház - eszpresszó",
    "Den Tank voll, bitte!\tFill it up, please!",
    "Dotter (r)(s)\t[cook.] tojássárgája",
    "freuen s.\törül & örvend",
    // Packed to fit a line whose Hungarian part starts at column 43.
    "geben\tad & megad & idead & odaad & nyújt",
    "geben\tajándékoz & kioszt & rendez",
    "geben\tátad & juttat & szolgáltat",
    "Haus (s)\tház & otthon",
    "Kosten (Pl.)\tköltség & kiadás",
};

TEST_F(ImportFormat, DictdPlainAndDictzip) {
  for (const char* name : {"dictd/sample.index", "dictd/sample.dict", "dictd/sample.dict.dz"}) {
    // The .dict.dz beside the index is read when there is one; the plain
    // .dict is tried by copying the sample without it.
    fs::path source = Fixture(name);
    if (std::string(name) == "dictd/sample.dict") {
      fs::create_directories(scratch_.path() / "plain");
      for (const char* part : {"sample.index", "sample.dict"})
        fs::copy_file(Fixture(std::string("dictd/") + part), scratch_.path() / "plain" / part,
                      fs::copy_options::overwrite_existing);
      source = scratch_.path() / "plain" / "sample.dict";
    }
    const Outcome run = Import({source.string()}, {"--transliterate"});
    ASSERT_EQ(run.status, kImported) << name << run.err;
    Lines expected = kDictdEntries;
    EXPECT_EQ(Entries(), expected) << name;
    EXPECT_NE(run.err.find("\"nur Verweis\" has no translation"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("12 entries written"), std::string::npos) << run.out;
  }
}

// The sample's dictzip file rebuilt: with long name and comment fields in
// its header (read past in blocks), and without its chunk table, so a
// plain gzip file read forwards.
TEST_F(ImportFormat, DictzipHeadersAndPlainGzip) {
  const std::string dz = ReadBytes(Fixture("dictd/sample.dict.dz"));
  const auto flags = static_cast<unsigned char>(dz[3]);
  ASSERT_EQ(flags & 0x04, 0x04) << "the sample has dictzip's extra field";
  const std::size_t extra_end =
      12 + (static_cast<unsigned char>(dz[10]) | static_cast<unsigned char>(dz[11]) << 8);
  std::size_t data = extra_end;
  if ((flags & 0x08) != 0) data = dz.find('\0', data) + 1;
  if ((flags & 0x10) != 0) data = dz.find('\0', data) + 1;
  ASSERT_EQ(flags & 0x02, 0) << "no header CRC";
  const std::string extra = dz.substr(10, extra_end - 10), deflated = dz.substr(data);
  const std::string head = dz.substr(0, 3), tail = dz.substr(4, 6);
  const struct {
    std::string name, bytes;
  } cases[] = {
      {"long-fields", head + static_cast<char>(0x04 | 0x08 | 0x10) + tail + extra +
                          std::string(10000, 'n') + '\0' + std::string(5000, 'c') + '\0' +
                          deflated},
      {"plain-gzip", head + static_cast<char>(0x08) + tail + "sample.dict" + '\0' + deflated},
  };
  for (const auto& c : cases) {
    Source(c.name + "/d.index", ReadBytes(Fixture("dictd/sample.index")));
    Source(c.name + "/d.dict.dz", c.bytes);
    const Outcome run =
        Import({(scratch_.path() / c.name / "d.index").string()}, {"--transliterate"});
    ASSERT_EQ(run.status, kImported) << c.name << run.err;
    EXPECT_EQ(Entries(), kDictdEntries) << c.name;
  }
}

TEST_F(ImportFormat, DictdWithoutTransliterationRefusesTheDash) {
  const Outcome run = Import({Fixture("dictd/sample.index").string()});
  EXPECT_EQ(run.status, kRefused);
  EXPECT_NE(run.err.find("sample.index:4: \"–\" (U+2013) has no CWI-2 code"), std::string::npos)
      << run.err;
}

TEST_F(ImportFormat, StarDictWithSynonymsAndTypedFields) {
  const Outcome run =
      Import({Fixture("stardict/sample.ifo").string(), Fixture("stardict/typed.ifo").string()});
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_EQ(Entries(), (Lines{
                           "Apfel (r)\talma",
                           "Birne\tkörte & villanykörte",
                           "Erdapfel\tburgonya & krumpli",
                           "Kartoffel\tburgonya & krumpli",
                           "Stuhl\tszék & \"karosszék\"",
                           "Tisch\tasztal",
                           "Zum Wohl!\tCheers! [Br.]",
                           "Zum Wohl!\tTo your health, my friend!",
                       }));
}

TEST_F(ImportFormat, TeiAsFreeDictWritesIt) {
  const Outcome run = Import({Fixture("tei/sample.tei").string()});
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_EQ(Entries(), (Lines{
                           "Dotter (r)(s)\ttojássárgája",
                           "freuen s.\törül",
                           "Gemütlichkeit (e)\tkényelmes, meghitt hangulat",
                           "Haus (s)\tház & otthon & képviselőház",
                           "Kosten (Pl.)\tköltség",
                           "Tisch (r)\tasztal",
                       }));
  const Outcome broken = Import({Source("broken.tei", "<TEI><entry><orth>x</orth></TEI>")});
  EXPECT_EQ(broken.status, kRefused);
  EXPECT_NE(broken.err.find("broken.tei: line 1: the XML is broken: mismatched tag"),
            std::string::npos)
      << broken.err;
}

TEST_F(ImportFormat, TeiInTheEncodingItDeclares) {
  const std::string body =
      "<TEI><text><body><entry><form><orth>Gr\xF6\xDF"
      "e</orth></form>"
      "<sense><cit type=\"trans\"><quote>nagys\xE1g</quote></cit></sense></entry>"
      "<entry><form><orth>T\xFCr</orth></form>"
      "<sense><cit type=\"trans\"><quote>aj\xF3</quote></cit></sense></entry></body></text></TEI>";
  // The same letters in Latin-2, where U+0151 (ő) is 0xF5.
  const std::string latin2 =
      "<TEI><text><body><entry><form><orth>T\xFCr</orth></form>"
      "<sense><cit type=\"trans\"><quote>aj\xF3 \xF5r</quote></cit></sense></entry></body></text>"
      "</TEI>";
  const struct {
    std::string declaration, body;
    Lines entries;
  } cases[] = {
      {"ISO-8859-1", body, {"Größe\tnagyság", "Tür\tajó"}},
      {"iso-8859-1", body, {"Größe\tnagyság", "Tür\tajó"}},
      {"windows-1252", body, {"Größe\tnagyság", "Tür\tajó"}},
      {"ISO-8859-2", latin2, {"Tür\tajó őr"}},
  };
  for (const auto& c : cases) {
    const Outcome run = Import({Source(
        "declared.tei", "<?xml version=\"1.0\" encoding=\"" + c.declaration + "\"?>\n" + c.body)});
    ASSERT_EQ(run.status, kImported) << c.declaration << ": " << run.err;
    EXPECT_EQ(Entries(), c.entries) << c.declaration;
  }
  const Outcome unknown =
      Import({Source("unknown.tei", "<?xml version=\"1.0\" encoding=\"x-no-such\"?>\n<TEI/>")});
  EXPECT_EQ(unknown.status, kRefused);
  EXPECT_NE(unknown.err.find("unknown.tei: line 1: the XML is broken: unknown encoding"),
            std::string::npos)
      << unknown.err;
}

// A bad offset or length is one article's fault: --skip-bad leaves it out
// and names the index file, its line or entry, and the headword.
TEST_F(ImportFormat, ArticlesThatAreNotThereAreNamedAndSkipped) {
  Source("d/d.index", "gut\tA\tS\nweg\tBAAA\tE\nlang\tA\tBAAB\n");
  Source("d/d.dict", "gut\njó és szép\n");
  const std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\nsametypesequence=m\n";
  Source("s/s.ifo", ifo);
  Source("s/s.idx",
         std::string("gut\0\0\0\0\0\0\0\0\x04", 12) + std::string("weg\0\0\0\x10\0\0\0\0\x05", 12));
  Source("s/s.dict", "jó!");
  Source("s/s.syn",
         std::string("prima\0\0\0\0\0", 10) + std::string("kaputt\0\xFF\xFF\xFF\xFF", 11));
  const std::string d = (scratch_.path() / "d").string(), s = (scratch_.path() / "s").string();
  struct Fault {
    std::string where, message;
  };
  const struct {
    std::string source;
    std::vector<Fault> faults;
    Lines entries;
  } cases[] = {
      {d + "/d.index",
       {{d + "/d.index:2",
         "the article of \"weg\" (offset 262144, length 4) is past the end of " + d + "/d.dict"},
        {d + "/d.index:3",
         "the article of \"lang\" (offset 0, length 262145) is longer than 65536 bytes"}},
       {"gut\tjó és szép"}},
      {s + "/s.ifo",
       {{s + "/s.idx:2",
         "the article of entry 2 (\"weg\", offset 4096, size 5) is past the end of " + s +
             "/s.dict"},
        {s + "/s.syn:2",
         "synonym 2 (\"kaputt\") names .idx entry 4294967295 (counted from 0), "
         "but " +
             s + "/s.idx has 2"}},
       {"gut\tjó!", "prima\tjó!"}},
  };
  for (const auto& c : cases) {
    const Outcome refused = Import({c.source});
    EXPECT_EQ(refused.status, kRefused) << c.source;
    for (const Fault& fault : c.faults)
      EXPECT_NE(refused.err.find(fault.where + ": " + fault.message + "\n"), std::string::npos)
          << fault.where << "\n"
          << refused.err;
    const Outcome skipped = Import({c.source}, {"--skip-bad"});
    ASSERT_EQ(skipped.status, kWrittenWithLinesLeftOut) << skipped.err;
    for (const Fault& fault : c.faults)
      EXPECT_NE(skipped.err.find(fault.where + ": left out: " + fault.message + "\n"),
                std::string::npos)
          << fault.where << "\n"
          << skipped.err;
    EXPECT_EQ(Entries(), c.entries) << c.source;
  }
}

TEST_F(ImportFormat, TsvAndTheChoiceByNameOrOption) {
  const auto expect_tsv = [&](const Outcome& run) {
    ASSERT_EQ(run.status, kImported) << run.err;
    EXPECT_EQ(Entries(),
              (Lines{"Hund\tkutya", "Katze (e)\tmacska", "Vogel (r)\tmadár & szárnyas"}));
  };
  expect_tsv(Import({Fixture("tsv/sample.tsv").string()}));
  const std::string text = ReadBytes(Fixture("tsv/sample.tsv"));
  expect_tsv(Import({Source("words", text)}, {"--format=tsv"}));
  const Outcome three = Import({Source("three.tsv", "a\tb\tc\n")});
  EXPECT_EQ(three.status, kRefused);
  EXPECT_NE(three.err.find("three.tsv:1: more than two columns"), std::string::npos);
}

}  // namespace
}  // namespace szotar::import
