// The one search: the line rules and the file order on every thread count
// and piece size, several folders and patterns, the sink's stop, and the
// file failures with their error numbers, checked against the program's
// byte-by-byte reader and the plain substring test.
#include "dictionary/search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "charset/charset.h"
#include "dictionary/block_search.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"
#include "files/file_error.h"
#include "files/text_file.h"
#include "support/cwi_text.h"
#include "support/descriptors.h"
#include "support/dictionary_dir.h"
#include "support/line_pieces.h"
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

struct Hit {
  int dictionary;
  int file;
  std::int64_t line;
  std::string text;
  int pattern = 0;
  bool operator==(const Hit&) const = default;
};
void PrintTo(const Hit& hit, std::ostream* out) {
  *out << hit.dictionary << "/" << DictionaryFileName(hit.file) << ":" << hit.line << ":"
       << hit.text << " (" << hit.pattern << ")";
}

// Every hit with its folder, file, line number and pattern, collected on the
// search's threads and handed over in order; or only counted.
class Collector final : public SearchSink {
 public:
  std::optional<std::size_t> OnHits(std::span<const SearchHit> batch, PieceResult& out) override {
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const SearchHit& hit = batch[i];
      out.bytes.Append(hit.text);
      out.marks.push_back({static_cast<std::uint32_t>(out.bytes.size()),
                           static_cast<std::uint32_t>(hit.pattern),
                           hit.line,
                           {}});
      if (!stop_at_text.empty() && hit.text == stop_at_text) return i;
    }
    return std::nullopt;
  }
  bool OnPiece(PieceResult& out) override {
    if (on_piece) on_piece(out);
    std::size_t begin = 0;
    pieces_hits += out.hits;
    for (const HitMark& mark : out.marks) {
      hits.push_back({out.dictionary, out.file, out.first_line + mark.line,
                      std::string(out.bytes.view(begin, mark.end)),
                      static_cast<int>(mark.number_at)});
      begin = mark.end;
      if (static_cast<std::int64_t>(hits.size()) == stop_after) return true;
    }
    return false;
  }
  std::vector<Hit> hits;
  std::int64_t pieces_hits = 0;
  std::int64_t stop_after = -1;
  std::string stop_at_text;                          // OnHits stops the search at this line
  std::function<void(const PieceResult&)> on_piece;  // called first in each OnPiece
};

struct Way {
  int threads = 1;
  std::size_t piece = kScanBlockSize;
  bool count_only = false;
  std::size_t output_budget = 0;
  bool map_files = false;  // the command line's reads, every file mapped on one thread
};

ScanSummary SearchWith(std::span<const std::filesystem::path> dirs,
                       std::span<const LineMatcher> patterns, const Way& run,
                       Collector& collector) {
  SearchSettings settings;
  settings.threads = run.threads;
  settings.piece_size = run.piece;
  settings.count_only = run.count_only;
  settings.count_lines = true;
  settings.output_budget = run.output_budget;
  if (run.map_files) {
    settings.reads = PieceReads::kFast;
    settings.map_files_from = 0;
  }
  return Search(dirs, patterns, settings, collector);
}

// The screens' rule: the raw query and its capitalised form.
ScanSummary SearchQuery(const std::filesystem::path& dir, std::string_view query, const Way& run,
                        Collector& collector) {
  const LineMatcher pattern(query, MatchOptions{});
  const std::filesystem::path dirs[] = {dir};
  return SearchWith(dirs, std::span(&pattern, 1), run, collector);
}

// A dictionary directory of 52 files, empty unless given; a file is given
// whole, as readable UTF-8 with its control bytes.
struct Fixture : test_support::DictionaryDir {
  void Write(const std::string& name, std::string_view text) const {
    WriteRaw(name, CwiFile(text));
  }
};

// Every line the search hands over, as UTF-8; a failure fails the test.
std::vector<std::string> Hits(const Fixture& fixture, std::string_view utf8_query,
                              const Way& run = {}) {
  Collector collector;
  const ScanSummary summary = SearchQuery(fixture.dir(), Cwi(utf8_query), run, collector);
  EXPECT_FALSE(summary.failure.has_value());
  std::vector<std::string> hits;
  for (const Hit& hit : collector.hits) hits.push_back(CwiToUtf8(hit.text));
  return hits;
}

TEST(Search, HandsOverHitsInFileOrderThenLineOrder) {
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

TEST(Search, KeepsTheLineRules) {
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

// A stop at a hit ends the search there on one thread, and once its piece
// is handed over on several; every file and folder is closed.
TEST(Search, TheSinkMayEndTheSearchAndTheFilesAreClosed) {
  Fixture fixture;
  fixture.Write("a01.txt", "eins x\r\nzwei x\r\ndrei x\r\n");
  fixture.Write("b01.txt", "vier x\r\n");
  const int open_before = OpenDescriptors();
  for (const int threads : {1, 3}) {
    Collector collector;
    collector.stop_at_text = "zwei x";
    const ScanSummary summary = SearchQuery(fixture.dir(), "x", {threads}, collector);
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(summary.last_line_was_hit);
    EXPECT_EQ(collector.hits, (std::vector<Hit>{{0, 0, 1, "eins x"}, {0, 0, 2, "zwei x"}}))
        << threads << " threads";
    EXPECT_EQ(OpenDescriptors(), open_before);
  }
}

TEST(Search, ToldWhetherTheDictionaryHoldsAnyLine) {
  const auto read_any = [](const Fixture& fixture) {
    Collector collector;
    return SearchQuery(fixture.dir(), "q", {}, collector).read_any_line;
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

FileFailure ScanFailure(const std::filesystem::path& dir, std::vector<std::string>* hits,
                        int threads = 1) {
  Collector collector;
  const ScanSummary summary = SearchQuery(dir, "x", {threads}, collector);
  for (const Hit& hit : collector.hits) hits->push_back(hit.text);
  if (summary.failure) return *summary.failure;
  ADD_FAILURE() << "the search did not fail";
  return {};
}

TEST(Search, AMissingFileStopsTheScanAfterTheEarlierHits) {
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

TEST(Search, FailuresMapToTheirErrorNumbers) {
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
    Collector collector;
    const ScanSummary summary = test_support::WithoutFreeHandle(
        [&] { return SearchQuery(fixture.dir(), "x", {}, collector); });
    ASSERT_TRUE(summary.failure.has_value());
    EXPECT_EQ(summary.failure->number, kTooManyOpenFiles);
    EXPECT_EQ(FileErrorReport(summary.failure->number, summary.failure->where),
              "Runtime error 004 at 0002:0020.\r\n");
  }
}

// The runs of whole lines of the 52 files in pieces of `piece`, as the
// search reads them, each with the slack the block search reads past it.
std::vector<std::string> Runs(const std::filesystem::path& dir, std::size_t piece) {
  std::vector<std::string> runs;
  auto* buffer = static_cast<char*>(
      std::aligned_alloc(LineRanges::kAlignment, (LineRanges::BufferSize(piece) + 63) / 64 * 64));
  for (int i = 0; i < kDictionaryFiles; ++i) {
    int fd = -1;
    std::int64_t size = 0;
    EXPECT_EQ(OpenTextFile(AT_FDCWD, (dir / DictionaryFileName(i)).c_str(), &fd, &size), 0);
    const LineRanges ranges(fd, size);
    test_support::ForEachRun(ranges, size, piece, buffer, [&](std::string_view run, int) {
      if (!run.empty()) {
        runs.emplace_back(std::string(run) + std::string(kReadSlack, '\0'));
        runs.back().resize(run.size());  // the slack stays within the capacity
      }
    });
    ::close(fd);
  }
  std::free(buffer);
  return runs;
}

// The scan against the plain line-by-line reading and LineMatches, on
// random dictionaries whose line ends, long lines and Ctrl-Zs fall
// anywhere, for queries of every length and both forms.
TEST(Search, AgreesWithReadingLineByLine) {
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
    for (const Way run : {Way{1, 1}, Way{1, 70}, Way{1, 1000}, Way{1, kScanBlockSize}, Way{3, 70},
                          Way{1, 70, false, 0, true}, Way{3, 70, false, 0, true},
                          Way{1, kScanBlockSize, false, 0, true}}) {
      Collector collector;
      SearchQuery(fixture.dir(), query, run, collector);
      std::vector<std::string> hits;
      for (const Hit& hit : collector.hits) hits.push_back(hit.text);
      ASSERT_EQ(hits, expected) << "query '" << query << "', pieces of " << run.piece << ", "
                                << run.threads << " threads, mapped " << run.map_files;
      Way counting = run;
      counting.count_only = true;
      EXPECT_EQ(SearchQuery(fixture.dir(), query, counting, collector).hits,
                static_cast<std::int64_t>(expected.size()))
          << "query '" << query << "', pieces of " << run.piece;
    }
    // The SSE2 loop too, where the AVX2 one is the default.
    BlockSearch search(query, capitalised);
    search.UseAvx2(false);
    std::vector<std::string> hits;
    std::int64_t counted = 0;
    for (const std::string& run : Runs(fixture.dir(), 333)) {
      const LineBatch::Handler keep = [&](std::span<const SearchHit> lines) {
        for (const SearchHit& line : lines) hits.emplace_back(line.text);
        return ScanControl::kContinue;
      };
      LineBatch batch(keep);
      search.Scan(run, batch);
      batch.Hand();
      counted += search.Count(run);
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
TEST(Search, AgreesWithReadingLineByLineOnLongLines) {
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
    for (const std::size_t piece : {std::size_t{70}, std::size_t{1000}, kScanBlockSize}) {
      Collector collector;
      EXPECT_EQ(SearchQuery(fixture.dir(), query, {1, piece, true}, collector).hits, expected)
          << "query '" << query << "', pieces of " << piece;
    }
    const auto runs = Runs(fixture.dir(), kScanBlockSize);
    for (const bool avx2 : {true, false}) {
      BlockSearch search(query, capitalised);
      search.UseAvx2(avx2);
      std::int64_t counted = 0;
      for (const std::string& run : runs) counted += search.Count(run);
      EXPECT_EQ(counted, expected) << "query '" << query << "', AVX2 " << avx2;
    }
  }
}

// The reference: the program's reader, one line at a time, lines counted.
std::vector<Hit> Reference(const std::filesystem::path& dir, const std::string& query) {
  std::vector<Hit> hits;
  for (int file = 0; file < kDictionaryFiles; ++file) {
    TextFile reader;
    EXPECT_EQ(reader.Open(dir / DictionaryFileName(file)), 0);
    for (std::int64_t line = 1; !reader.AtEnd(); ++line) {
      const std::string text = reader.ReadLine();
      if (text.find(query) != std::string::npos) hits.push_back({0, file, line, text});
    }
  }
  return hits;
}

std::vector<Hit> Pieces(const std::filesystem::path& dir, const std::string& query, int threads,
                        std::size_t piece_size, std::size_t output_budget = 0,
                        bool map_files = false) {
  Collector collector;
  const ScanSummary summary =
      SearchQuery(dir, query, {threads, piece_size, false, output_budget, map_files}, collector);
  EXPECT_FALSE(summary.failure.has_value());
  return collector.hits;
}

TEST(Search, FindsWhatTheReaderFindsHoweverTheFilesAreCut) {
  test_support::DictionaryDir dictionary;
  const std::string long_line = std::string(300, 'y') + "x";  // x past the 255th character
  // Line ends of every kind, at every place a piece may end.
  dictionary.WriteRaw("a01.txt", "x1\r\nx2\rx3\r\n\r\nab\nx4\r\r\nx5");
  dictionary.WriteRaw("a02.txt",
                      "\nx6\r\n" + long_line + "\r\nx7 " + std::string(260, 'z') + "\r\nx8\r\n");
  dictionary.WriteRaw("b01.txt", "x9\r\nmid\x1a x10\r\nx11\r\n");  // Ctrl-Z ends the file
  dictionary.WriteRaw("b02.txt", "x12\r\n\x1a");
  dictionary.WriteRaw("c01.txt", "lf only x13\nx14\n");
  dictionary.WriteRaw("c02.txt", std::string(600, 'q') + "\x1a x15\r\n");  // in a long line's tail
  // far into a line that no piece's run reaches: only the piece it is in
  dictionary.WriteRaw("e01.txt", "x19\r\n" + std::string(700, 'q') + "\x1a\r\nx20\r\n");
  dictionary.WriteRaw("d01.txt", "\r\n\r\nx16\r");
  dictionary.WriteRaw("z02.txt", "x17\r\n\n\rx18");
  const auto expected = Reference(dictionary.dir(), "x");
  ASSERT_EQ(expected.size(), 15u);
  // As the screens read, and as the command line does: mapped on one
  // thread, copied without a first look for a Ctrl-Z on three.
  for (const auto& [threads, mapped] :
       {std::pair{1, false}, std::pair{3, false}, std::pair{1, true}, std::pair{3, true}}) {
    for (std::size_t piece = 1; piece <= 40; ++piece)
      EXPECT_EQ(Pieces(dictionary.dir(), "x", threads, piece, 0, mapped), expected)
          << threads << " threads, pieces of " << piece << ", mapped " << mapped;
    for (const std::size_t piece : {254, 255, 256, 257, 300, 4096})
      EXPECT_EQ(Pieces(dictionary.dir(), "x", threads, piece, 0, mapped), expected)
          << threads << " threads, pieces of " << piece << ", mapped " << mapped;
  }
}

TEST(Search, AGeneratedDictionaryGivesTheSameLinesOnEveryThreadCount) {
  test_support::DictionaryDir dictionary;
  std::mt19937 random(7);
  const std::string letters = "abcdefghx  \r\n";
  for (int file = 0; file < kDictionaryFiles; file += 5) {
    std::string bytes;
    const int size = static_cast<int>(random() % 20000);
    for (int i = 0; i < size; ++i) bytes += letters[random() % letters.size()];
    dictionary.WriteRaw(DictionaryFileName(file), bytes);
  }
  const auto expected = Reference(dictionary.dir(), "ax");
  ASSERT_GT(expected.size(), 100u);
  for (const int threads : {1, 2, 8})
    for (const std::size_t piece : {97, 1000, 65536})
      EXPECT_EQ(Pieces(dictionary.dir(), "ax", threads, piece), expected)
          << threads << " threads, pieces of " << piece;
  // The outputs handed over are reused for later pieces, as few or as many
  // going ahead as the budget holds.
  for (const int threads : {2, 8})
    for (const std::size_t budget : {1, 200, 1 << 20})
      EXPECT_EQ(Pieces(dictionary.dir(), "ax", threads, 97, budget), expected)
          << threads << " threads, outputs of " << budget << " bytes in flight";
}

// A file that shrinks or is replaced while the one-thread search reads it
// mapped: the search neither fails nor hands over bytes the file no longer
// holds, and finds what the search that copies each piece finds, which
// sees the file as it is at each read.
TEST(Search, AMappedFileThatShrinksOrIsReplacedIsReadAsTheCopyingSearchReadsIt) {
  std::string lines;  // about 45 KB: pages past the first piece
  for (int i = 0; i < 3000; ++i) lines += "x" + std::to_string(i) + " line\r\n";
  using Change = std::function<void(const std::filesystem::path&)>;
  const std::pair<const char*, Change> changes[] = {
      // Past 5000 its page reads as zeros, the later ones fault.
      {"shrunk within a page", [](const auto& file) { std::filesystem::resize_file(file, 5000); }},
      {"shrunk to nothing", [](const auto& file) { std::filesystem::resize_file(file, 0); }},
      {"replaced",
       [](const auto& file) {
         const std::filesystem::path other = file.string() + ".new";
         test_support::WriteBytes(other, "x new\r\n");
         std::filesystem::rename(other, file);
       }},
  };
  for (const auto& [name, change] : changes) {
    std::vector<Hit> found[2];
    for (const bool mapped : {false, true}) {
      test_support::DictionaryDir dictionary;
      dictionary.WriteRaw("a01.txt", lines);
      dictionary.WriteRaw("b01.txt", "x after\r\n");
      Collector collector;
      bool changed = false;
      collector.on_piece = [&](const PieceResult& piece) {
        if (piece.file == 0 && !std::exchange(changed, true)) change(dictionary.dir() / "a01.txt");
      };
      const ScanSummary summary =
          SearchQuery(dictionary.dir(), "x", {1, 4096, false, 0, mapped}, collector);
      EXPECT_FALSE(summary.failure.has_value()) << name;
      found[mapped] = collector.hits;
    }
    EXPECT_EQ(found[true], found[false]) << name;
    ASSERT_FALSE(found[true].empty()) << name;
    EXPECT_EQ(found[true].back().text, "x after") << name;
    for (const Hit& hit : found[true])
      ASSERT_EQ(hit.text.find('\0'), std::string::npos) << name << ": " << hit.text;
  }
}

TEST(Search, StopsWhenTheReceiverSaysSo) {
  test_support::DictionaryDir dictionary;
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "x" + std::to_string(i) + "\r\n";
  dictionary.WriteRaw("a01.txt", many);
  dictionary.WriteRaw("m01.txt", many);
  for (const int threads : {1, 4}) {
    Collector collector;
    collector.stop_after = 1500;
    EXPECT_TRUE(SearchQuery(dictionary.dir(), "x", {threads, 512}, collector).stopped);
    ASSERT_EQ(collector.hits.size(), 1500u);
    EXPECT_EQ(collector.hits.back(), (Hit{0, 24, 500, "x499"}));
  }
}

TEST(Search, AFailureComesAfterTheHitsBeforeIt) {
  for (const bool directory : {false, true}) {
    test_support::DictionaryDir dictionary;
    dictionary.WriteRaw("a01.txt", "x1\r\n");
    dictionary.WriteRaw("m01.txt", "x2\r\n");
    dictionary.Remove("m02.txt");
    if (directory) std::filesystem::create_directory(dictionary.dir() / "m02.txt");
    dictionary.WriteRaw("n01.txt", "x3\r\n");
    for (const int threads : {1, 4}) {
      Collector collector;
      const ScanSummary summary = SearchQuery(dictionary.dir(), "x", {threads, 2}, collector);
      ASSERT_TRUE(summary.failure.has_value());
      EXPECT_EQ(summary.failure->number, directory ? kAccessDenied : kFileNotFound);
      EXPECT_EQ(summary.failure->path, dictionary.dir() / "m02.txt");
      EXPECT_EQ(summary.failure->where.offset, where::kDictionaryOpen.offset);
      EXPECT_EQ(collector.hits, (std::vector<Hit>{{0, 0, 1, "x1"}, {0, 24, 1, "x2"}}));
    }
  }
}

// Several folders are searched in their order, each hit naming its folder;
// a failure in a later one comes after the earlier ones' hits and names
// its file.
TEST(Search, SearchesFolderAfterFolder) {
  test_support::DictionaryDir first, second;
  first.WriteRaw("m01.txt", "x first\r\n");
  second.WriteRaw("a01.txt", "x second a\r\n");
  second.WriteRaw("z02.txt", "x second z\r\n");
  const std::filesystem::path both[] = {first.dir(), second.dir()};
  const LineMatcher pattern("x", MatchOptions{});
  for (const int threads : {1, 3}) {
    Collector collector;
    const ScanSummary summary = SearchWith(both, std::span(&pattern, 1), {threads, 4}, collector);
    EXPECT_FALSE(summary.failure.has_value());
    EXPECT_EQ(summary.hits, 3);
    EXPECT_EQ(collector.hits,
              (std::vector<Hit>{
                  {0, 24, 1, "x first"}, {1, 0, 1, "x second a"}, {1, 51, 1, "x second z"}}))
        << threads << " threads";
  }
  second.Remove("b01.txt");
  for (const int threads : {1, 3}) {
    Collector collector;
    const ScanSummary summary = SearchWith(both, std::span(&pattern, 1), {threads}, collector);
    ASSERT_TRUE(summary.failure.has_value());
    EXPECT_EQ(summary.failure->path, second.dir() / "b01.txt");
    EXPECT_EQ(summary.failure->number, kFileNotFound);
    EXPECT_EQ(collector.hits.size(), 2u) << threads << " threads";
  }
}

// A line that several patterns match comes once, named by the first of
// them, with that pattern's match; the count counts it once.
TEST(Search, ALineMatchesAnyPatternAndNamesTheFirst) {
  Fixture fixture;
  fixture.Write("a01.txt",
                "Haus (s)     ház\r\n"         // the first and the second
                "Häuschen     házikó\r\n"      // the second only
                "Rathaus (s)  városháza\r\n"   // the first and the second
                "Hof (r)      udvar\r\n"       // the third only
                "Hofer        udvarias\r\n");  // none: not a whole word for the third
  fixture.Write("b01.txt", "das Haus    a ház\r\n");
  MatchOptions folding;
  folding.ignore_case = folding.ignore_accents = true;
  MatchOptions whole_word;
  whole_word.whole_word = true;
  const std::vector<LineMatcher> patterns = {LineMatcher(Cwi("haus"), MatchOptions{}),
                                             LineMatcher(Cwi("HAZ"), folding),
                                             LineMatcher(Cwi("udvar"), whole_word)};
  const std::filesystem::path dirs[] = {fixture.dir()};
  // Each hit's text, pattern, match start and length.
  using Seen = std::tuple<std::string, int, std::size_t, std::size_t>;
  struct Located final : SearchSink {
    std::vector<Seen> seen;
    std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult& out) override {
      for (const SearchHit& hit : hits) {
        out.bytes.Append(hit.text);
        out.marks.push_back(
            {static_cast<std::uint32_t>(out.bytes.size()), static_cast<std::uint32_t>(hit.pattern),
             static_cast<std::uint32_t>(hit.match.start), static_cast<HitClass>(hit.match.length)});
      }
      return std::nullopt;
    }
    bool OnPiece(PieceResult& out) override {
      std::size_t begin = 0;
      for (const HitMark& mark : out.marks) {
        seen.emplace_back(CwiToUtf8(out.bytes.view(begin, mark.end)),
                          static_cast<int>(mark.number_at), mark.line,
                          static_cast<std::size_t>(mark.rank));
        begin = mark.end;
      }
      return false;
    }
  };
  for (const int threads : {1, 3}) {
    for (const std::size_t piece : {std::size_t{16}, kPieceSize}) {
      SearchSettings settings;
      settings.threads = threads;
      settings.locate = true;
      settings.piece_size = piece;
      Located located;
      const ScanSummary summary = Search(dirs, patterns, settings, located);
      EXPECT_FALSE(summary.failure.has_value());
      EXPECT_EQ(summary.hits, 5);
      EXPECT_EQ(located.seen, (std::vector<Seen>{{"Haus (s)     ház", 0, 0, 4},
                                                 {"Häuschen     házikó", 1, 13, 3},
                                                 {"Rathaus (s)  városháza", 0, 3, 4},
                                                 {"Hof (r)      udvar", 2, 13, 5},
                                                 {"das Haus    a ház", 0, 4, 4}}))
          << threads << " threads, pieces of " << piece;
      settings.count_only = true;
      EXPECT_EQ(Search(dirs, patterns, settings, located).hits, 5);
    }
  }
}

// The folders are opened when the search starts: one exchanged for another
// while it runs (as an import does) is read to its end as it was.
TEST(Search, GoesOnReadingTheFolderItStartedIn) {
  TempDir root;
  const auto dir = root.path() / "nemet";
  const auto write_folder = [](const std::filesystem::path& at, const std::string& word) {
    std::filesystem::create_directories(at);
    for (int i = 0; i < kDictionaryFiles; ++i)
      test_support::WriteBytes(at / DictionaryFileName(i),
                               word + " " + DictionaryFileName(i) + "\r\n");
  };
  write_folder(dir, "old");
  write_folder(root.path() / "nemet.new", "new");
  struct Exchanging final : SearchSink {
    std::function<void()> exchange;
    std::vector<std::string> lines;
    std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult&) override {
      for (const SearchHit& hit : hits) {
        lines.emplace_back(hit.text);
        if (lines.size() == 1) exchange();
      }
      return std::nullopt;
    }
    bool OnPiece(PieceResult&) override { return false; }
  } sink;
  sink.exchange = [&] {
    std::filesystem::rename(dir, root.path() / "nemet.previous");
    std::filesystem::rename(root.path() / "nemet.new", dir);
  };
  const LineMatcher pattern("o", MatchOptions{});
  const std::filesystem::path dirs[] = {dir};
  const ScanSummary summary = Search(dirs, std::span(&pattern, 1), SearchSettings{}, sink);
  EXPECT_FALSE(summary.failure.has_value());
  ASSERT_EQ(sink.lines.size(), 52u);
  EXPECT_EQ(sink.lines.back(), "old z02.txt");
}

}  // namespace
}  // namespace szotar
