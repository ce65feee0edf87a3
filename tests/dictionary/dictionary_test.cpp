#include "dictionary/dictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "files/file_error.h"
#include "files/text_file.h"
#include "support/cwi_text.h"
#include "support/descriptors.h"
#include "support/dictionary_dir.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::Cwi;
using test_support::OpenDescriptors;
using test_support::TempDir;

// File contents written as readable UTF-8: the control bytes (line ends,
// Ctrl-Z) stay as they are, the rest becomes CWI-2.
std::string CwiFile(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, pos);
    out += static_cast<char>(c < 0x20 ? static_cast<int>(c) : CwiFromUnicode(c));
  }
  return out;
}

TEST(CapitaliseFirst, MapsTheFirstLetterByTheTable) {
  const struct {
    const char* query;
    const char* capitalised;
  } cases[] = {
      {"not", "Not"},
      {"a", "A"},
      {"zug", "Zug"},
      {"álom", "Álom"},
      {"élet", "Élet"},
      {"über", "Über"},
      {"öl", "Öl"},
      {"Not", "Not"},
      {"Über", "Über"},
      {"äpfel", "äpfel"},
      {"íz", "íz"},
      {"óra", "óra"},
      {"ő", "ő"},
      {"úr", "úr"},
      {"űr", "űr"},
      {"1a", "1a"},
      {"+A", "+A"},
      {" geben", " geben"},
      {"//", "//"},
      {"ßa", "ßa"},
      {"nicht not", "Nicht not"},  // only the first character changes
  };
  for (const auto& c : cases)
    EXPECT_EQ(CwiToUtf8(CapitaliseFirst(Cwi(c.query))), c.capitalised) << c.query;
  EXPECT_EQ(CapitaliseFirst(""), "");
}

TEST(LineMatches, IsAPlainCaseSensitiveSubstringTest) {
  const struct {
    const char* line;
    const char* query;
    bool matches;
  } cases[] = {
      {"Not (e)        szükség", "not", true},  // through the capitalised query
      {"not            nem", "Not", false},
      {"abgeben s.     átad", "geben", true},
      {"abgeben s.     átad", " geben", false},
      {"Übung (e)      gyakorlat", "übung", true},
      {"Ärger (r)      bosszúság", "ärger", false},  // ä is not mapped
      {"", "a", false},
      {"kurz", "kurzweilig", false},  // longer than the line
  };
  for (const auto& c : cases) {
    const std::string query = Cwi(c.query);
    EXPECT_EQ(LineMatches(Cwi(c.line), query, CapitaliseFirst(query)), c.matches)
        << c.line << " / " << c.query;
  }
}

TEST(LocateHit, PrefersTheTypedFormEvenWhenTheCapitalComesFirst) {
  const struct {
    const char* line;
    const char* query;
    const char* text;
    int position;
  } cases[] = {
      {"Not und not", "not", "not", 9},
      {"Die Not", "not", "Not", 5},
      {"not", "not", "not", 1},
      {"Ölung und ölen", "öl", "öl", 11},
      {"xxgebengeben", "geben", "geben", 3},  // the first occurrence
  };
  for (const auto& c : cases) {
    const std::string query = Cwi(c.query), capitalised = CapitaliseFirst(query);
    const HitLocation hit = LocateHit(Cwi(c.line), query, capitalised);
    EXPECT_EQ(CwiToUtf8(hit.text), c.text) << c.line;
    EXPECT_EQ(hit.position, c.position) << c.line;
  }
}

TEST(DictionaryFileName, NamesTheFilesInScanOrder) {
  EXPECT_EQ(DictionaryFileName(0), "a01.txt");
  EXPECT_EQ(DictionaryFileName(1), "a02.txt");
  EXPECT_EQ(DictionaryFileName(2), "b01.txt");
  EXPECT_EQ(DictionaryFileName(51), "z02.txt");
}

// A dictionary directory of 52 files, empty unless given; a file is given
// whole, as readable UTF-8 with its control bytes.
struct Fixture : test_support::DictionaryDir {
  void Write(const std::string& name, std::string_view text) const {
    WriteRaw(name, CwiFile(text));
  }
};

// Every line the scan hands over, as UTF-8.
std::vector<std::string> Hits(const Fixture& fixture, std::string_view utf8_query,
                              std::size_t block = kScanBlockSize) {
  const std::string query = Cwi(utf8_query);
  std::vector<std::string> hits;
  ScanFiles(
      fixture.dir(), query, CapitaliseFirst(query),
      [&](std::string_view line) {
        hits.push_back(CwiToUtf8(line));
        return ScanControl::kContinue;
      },
      block);
  return hits;
}

TEST(ScanFiles, HandsOverHitsInFileOrderThenLineOrder) {
  Fixture fixture;
  fixture.Write("z02.txt", "not zuletzt\r\n");
  fixture.Write("b02.txt", "Not (e)     szükség\r\nnichts\r\nnot b\r\n");
  fixture.Write("a01.txt", "Kante   él\r\nnot a\r\n");
  fixture.Write("a02.txt", "Note (e)   hangjegy\r\n");
  EXPECT_EQ(Hits(fixture, "not"),
            (std::vector<std::string>{"not a", "Note (e)   hangjegy", "Not (e)     szükség",
                                      "not b", "not zuletzt"}));
  EXPECT_EQ(Hits(fixture, "Not"),
            (std::vector<std::string>{"Note (e)   hangjegy", "Not (e)     szükség"}));
}

TEST(ScanFiles, KeepsTheLineRules) {
  Fixture fixture;
  const std::string before(250, '.');
  fixture.Write("c01.txt",
                before + "geben\r\n"                  // ends at character 255: a hit
                    + before + ".geben\r\n"           // ends at 256: not tested
                    + std::string(300, '-') + "\r\n"  // its tail is no line of its own
                    + "Geben und geben\r\n"           // counts once
                    + "\r\n");                        // an empty line never matches
  fixture.Write("d01.txt", "lone\ngeben\nline\r\n");  // one line
  fixture.Write("e01.txt",
                "geben 1\r\n\x1a"
                "geben 2\r\n");
  fixture.Write("f01.txt", "abgeben s.    átad\r\n");
  EXPECT_EQ(Hits(fixture, "geben"),
            (std::vector<std::string>{before + "geben", "Geben und geben", "lone◙geben◙line",
                                      "geben 1", "abgeben s.    átad"}));
  EXPECT_EQ(Hits(fixture, " geben"), (std::vector<std::string>{"Geben und geben"}));
}

TEST(ScanFiles, TheHandlerMayEndTheScanAndTheFileIsClosed) {
  Fixture fixture;
  fixture.Write("a01.txt", "eins x\r\nzwei x\r\ndrei x\r\n");
  fixture.Write("b01.txt", "vier x\r\n");
  const int open_before = OpenDescriptors();
  std::vector<std::string> hits;
  const ScanSummary summary = ScanFiles(fixture.dir(), "x", "X", [&](std::string_view line) {
    hits.emplace_back(line);
    return hits.size() == 2 ? ScanControl::kStop : ScanControl::kContinue;
  });
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(hits, (std::vector<std::string>{"eins x", "zwei x"}));
  EXPECT_EQ(OpenDescriptors(), open_before);
}

TEST(ScanFiles, ToldWhetherTheDictionaryHoldsAnyLine) {
  const auto read_any = [](const Fixture& fixture) {
    return ScanFiles(fixture.dir(), "q", "Q",
                     [](std::string_view) { return ScanControl::kContinue; })
        .read_any_line;
  };
  Fixture empty;
  EXPECT_FALSE(read_any(empty));
  Fixture only_ctrl_z;
  only_ctrl_z.Write("k01.txt",
                    "\x1a"
                    "hidden line\r\n");
  EXPECT_FALSE(read_any(only_ctrl_z));
  Fixture one_empty_line;
  one_empty_line.Write("z02.txt", "\r\n");
  EXPECT_TRUE(read_any(one_empty_line));
}

FileFailure ScanFailure(const std::filesystem::path& dir, std::vector<std::string>* hits) {
  try {
    ScanFiles(dir, "x", "X", [&](std::string_view line) {
      hits->emplace_back(line);
      return ScanControl::kContinue;
    });
  } catch (const FileFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the scan did not fail";
  return {};
}

TEST(ScanFiles, AMissingFileStopsTheScanAfterTheEarlierHits) {
  Fixture fixture;
  for (const char* name : {"a01.txt", "m01.txt", "m02.txt", "n01.txt"})
    fixture.Write(name, std::string("x in ") + name + "\r\n");
  fixture.Remove("m02.txt");
  std::vector<std::string> hits;
  const FileFailure failure = ScanFailure(fixture.dir(), &hits);
  EXPECT_EQ(hits, (std::vector<std::string>{"x in a01.txt", "x in m01.txt"}));
  EXPECT_EQ(failure.number, kFileNotFound);
  EXPECT_EQ(failure.path, fixture.dir() / "m02.txt");
  EXPECT_EQ(FileErrorReport(failure.number, failure.where), "Runtime error 002 at 0002:0020.\r\n");
}

TEST(ScanFiles, FailuresMapToTheirErrorNumbers) {
  std::vector<std::string> hits;
  {
    TempDir nothing;  // no dictionary directory at all
    EXPECT_EQ(ScanFailure(nothing.path() / "szotar" / "nemet", &hits).number, kPathNotFound);
  }
  {
    Fixture fixture;  // a directory where a file should be
    fixture.Remove("c01.txt");
    std::filesystem::create_directory(fixture.dir() / "c01.txt");
    const FileFailure failure = ScanFailure(fixture.dir(), &hits);
    EXPECT_EQ(failure.number, kAccessDenied);
    EXPECT_EQ(failure.path, fixture.dir() / "c01.txt");
  }
  {
    Fixture fixture;  // no free handle
    const FileFailure failure =
        test_support::WithoutFreeHandle([&] { return ScanFailure(fixture.dir(), &hits); });
    EXPECT_EQ(failure.number, kTooManyOpenFiles);
    EXPECT_EQ(FileErrorReport(failure.number, failure.where),
              "Runtime error 004 at 0002:0020.\r\n");
  }
}

// The scan against the plain line-by-line reading and LineMatches, on
// random dictionaries whose line ends, long lines and Ctrl-Zs fall
// anywhere, for queries of every length and both forms.
TEST(ScanFiles, AgreesWithReadingLineByLine) {
  Fixture fixture;
  std::mt19937 random(11);
  const char alphabet[] = {'a', 'a', 'A', 'b', 'n', ' ', ' ', '\r', '\r', '\n', '\x81', '\x9a'};
  for (int i = 0; i < kDictionaryFiles; ++i) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(0, 3000)(random);
    for (int j = 0; j < length; ++j) {
      if (random() % 300 == 0) bytes += std::string(200 + random() % 200, 'a');
      bytes += alphabet[random() % sizeof alphabet];
    }
    if (i % 13 == 5) bytes.insert(random() % (bytes.size() + 1), 1, '\x1a');
    fixture.Write(DictionaryFileName(i), bytes);
  }
  const std::vector<std::string> queries = {"a",
                                            "A",
                                            " ",
                                            "  ",
                                            "ab",
                                            "ba",
                                            "an",
                                            "\x81",
                                            "\x81"
                                            "b",
                                            "aaaa",
                                            "a a",
                                            "nab",
                                            std::string(60, 'a'),
                                            "\na",
                                            "a\rb",
                                            "\x1a",
                                            std::string(255, 'a'),
                                            std::string(256, 'a')};
  for (const auto& query : queries) {
    const std::string capitalised = CapitaliseFirst(query);
    std::vector<std::string> expected;
    for (int i = 0; i < kDictionaryFiles; ++i) {
      TextFile file;
      ASSERT_EQ(file.Open(fixture.dir() / DictionaryFileName(i)), 0);
      while (!file.AtEnd()) {
        const std::string line = file.ReadLine();
        if (LineMatches(line, query, capitalised)) expected.push_back(line);
      }
    }
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{70}, std::size_t{1000}, kScanBlockSize}) {
      std::vector<std::string> hits;
      ScanFiles(
          fixture.dir(), query, capitalised,
          [&](std::string_view line) {
            hits.emplace_back(line);
            return ScanControl::kContinue;
          },
          block);
      ASSERT_EQ(hits, expected) << "query '" << query << "', block " << block;
      EXPECT_EQ(CountFiles(fixture.dir(), query, capitalised, block),
                static_cast<std::int64_t>(expected.size()))
          << "query '" << query << "', block " << block;
    }
    // The SSE2 loop too, where the AVX2 one is the default.
    BlockSearch search(query, capitalised);
    search.UseAvx2(false);
    std::vector<std::string> hits;
    std::int64_t counted = 0;
    for (int i = 0; i < kDictionaryFiles; ++i) {
      TextFile file(333);
      ASSERT_EQ(file.Open(fixture.dir() / DictionaryFileName(i)), 0);
      for (std::string_view run = file.NextLines(); !run.empty(); run = file.NextLines()) {
        search.Scan(run, [&](std::string_view line) {
          hits.emplace_back(line);
          return ScanControl::kContinue;
        });
        counted += search.Count(run);
      }
    }
    ASSERT_EQ(hits, expected) << "SSE2, query '" << query << "'";
    EXPECT_EQ(counted, static_cast<std::int64_t>(expected.size()))
        << "SSE2, query '" << query << "'";
  }
}

// The count against the plain reading on long lines with few line ends,
// where whole chunks without a candidate are passed over: the lines around
// 255 characters that begin many chunks before their end, the rare hits
// behind such stretches and a long last line without a line end, for both
// the AVX2 and the SSE2 loop.
TEST(CountFiles, AgreesWithReadingLineByLineOnLongLines) {
  Fixture fixture;
  std::mt19937 random(23);
  const char alphabet[] = {'x', 'x', 'x', 'y', 'y', ' ', 'a', 'b', '\n'};
  for (int i = 0; i < kDictionaryFiles; ++i) {
    std::string bytes;
    const int lines = std::uniform_int_distribution<int>(0, 40)(random);
    for (int line = 0; line < lines; ++line) {
      // Mostly about 255 long, so that a hit falls on either side of it.
      const int length = random() % 4 == 0 ? static_cast<int>(random() % 700)
                                           : 230 + static_cast<int>(random() % 50);
      for (int j = 0; j < length; ++j) bytes += alphabet[random() % sizeof alphabet];
      if (line + 1 < lines || random() % 2 == 0) bytes += random() % 2 == 0 ? "\r\n" : "\r";
    }
    fixture.Write(DictionaryFileName(i), bytes);
  }
  const std::vector<std::string> queries = {"a",    " ",   "ab",  "ba", "aba",
                                            "abba", "bab", "\nx", "yb"};
  for (const auto& query : queries) {
    const std::string capitalised = CapitaliseFirst(query);
    std::int64_t expected = 0;
    for (int i = 0; i < kDictionaryFiles; ++i) {
      TextFile file;
      ASSERT_EQ(file.Open(fixture.dir() / DictionaryFileName(i)), 0);
      while (!file.AtEnd()) expected += LineMatches(file.ReadLine(), query, capitalised);
    }
    for (const std::size_t block : {std::size_t{70}, std::size_t{1000}, kScanBlockSize})
      EXPECT_EQ(CountFiles(fixture.dir(), query, capitalised, block), expected)
          << "query '" << query << "', block " << block;
    for (const bool avx2 : {true, false}) {
      BlockSearch search(query, capitalised);
      search.UseAvx2(avx2);
      std::int64_t counted = 0;
      for (int i = 0; i < kDictionaryFiles; ++i) {
        TextFile file(kScanBlockSize);
        ASSERT_EQ(file.Open(fixture.dir() / DictionaryFileName(i)), 0);
        for (std::string_view run = file.NextLines(); !run.empty(); run = file.NextLines())
          counted += search.Count(run);
      }
      EXPECT_EQ(counted, expected) << "query '" << query << "', AVX2 " << avx2;
    }
  }
}

}  // namespace
}  // namespace szotar
