// The scan in pieces on several threads against the program's own reader
// (ScanDictionary): the same lines, in the same order, with the same line
// numbers, however the files are cut, whatever their line ends, Ctrl-Z
// bytes and over-long lines.
#include "dictionary/piece_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "files/file_error.h"
#include "files/text_file.h"
#include "support/dictionary_dir.h"

namespace szotar {
namespace {

struct Hit {
  int file;
  std::int64_t line;
  std::string text;
  bool operator==(const Hit&) const = default;
};
void PrintTo(const Hit& hit, std::ostream* out) {
  *out << DictionaryFileName(hit.file) << ":" << hit.line << ":" << hit.text;
}

// Every line that holds `query` (as the screens test it), with its file
// and line number.
class Collector {
 public:
  explicit Collector(std::string query) : query_(std::move(query)) {}
  void Process(const Piece& piece, PieceOutput& out, std::string&) const {
    const BlockSearch search(query_, query_);
    const char* counted_to = piece.run.data();
    std::uint32_t line = 0;
    search.Scan(piece.run, [&](std::string_view text) {
      line += static_cast<std::uint32_t>(CountLineEnds(counted_to, text.data()));
      counted_to = text.data();
      out.bytes.Append(text);
      out.marks.push_back({static_cast<std::uint32_t>(out.bytes.size()), 0, line, {}});
      return ScanControl::kContinue;
    });
  }
  bool Deliver(PieceOutput& out) {
    std::size_t begin = 0;
    for (const HitMark& mark : out.marks) {
      hits.push_back(
          {out.file, out.first_line + mark.line, std::string(out.bytes.view(begin, mark.end))});
      begin = mark.end;
      if (static_cast<std::int64_t>(hits.size()) == stop_after) return true;
    }
    return false;
  }
  PieceWork Work() {
    return {[this](const Piece& piece, PieceOutput& out, std::string& scratch) {
              Process(piece, out, scratch);
            },
            [this](PieceOutput& out) { return Deliver(out); }};
  }
  std::vector<Hit> hits;
  std::int64_t stop_after = -1;

 private:
  std::string query_;
};

// The reference: the program's reader, one line at a time, lines counted.
std::vector<Hit> Reference(const std::filesystem::path& dir, const std::string& query) {
  std::vector<Hit> hits;
  for (int file = 0; file < kDictionaryFiles; ++file) {
    TextFile reader;
    EXPECT_EQ(reader.Open(dir / DictionaryFileName(file)), 0);
    for (std::int64_t line = 1; !reader.AtEnd(); ++line) {
      const std::string text = reader.ReadLine();
      if (text.find(query) != std::string::npos) hits.push_back({file, line, text});
    }
  }
  return hits;
}

std::vector<Hit> Pieces(const std::filesystem::path& dir, const std::string& query, int threads,
                        std::size_t piece_size, std::size_t output_budget = 0) {
  Collector collector(query);
  ScanInPieces(dir, PieceScanSettings{threads, true, piece_size, 0, output_budget},
               collector.Work());
  return collector.hits;
}

TEST(ScanInPieces, FindsWhatTheReaderFindsHoweverTheFilesAreCut) {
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
  dictionary.WriteRaw("d01.txt", "\r\n\r\nx16\r");
  dictionary.WriteRaw("z02.txt", "x17\r\n\n\rx18");
  const auto expected = Reference(dictionary.dir(), "x");
  ASSERT_EQ(expected.size(), 14u);
  for (const int threads : {1, 3}) {
    for (std::size_t piece = 1; piece <= 40; ++piece)
      EXPECT_EQ(Pieces(dictionary.dir(), "x", threads, piece), expected)
          << threads << " threads, pieces of " << piece;
    for (const std::size_t piece : {254, 255, 256, 257, 300, 4096})
      EXPECT_EQ(Pieces(dictionary.dir(), "x", threads, piece), expected)
          << threads << " threads, pieces of " << piece;
  }
}

TEST(ScanInPieces, AGeneratedDictionaryGivesTheSameLinesOnEveryThreadCount) {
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

TEST(ScanInPieces, StopsWhenTheReceiverSaysSo) {
  test_support::DictionaryDir dictionary;
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "x" + std::to_string(i) + "\r\n";
  dictionary.WriteRaw("a01.txt", many);
  dictionary.WriteRaw("m01.txt", many);
  Collector collector("x");
  collector.stop_after = 1500;
  ScanInPieces(dictionary.dir(), PieceScanSettings{4, true, 512}, collector.Work());
  ASSERT_EQ(collector.hits.size(), 1500u);
  EXPECT_EQ(collector.hits.back(), (Hit{24, 500, "x499"}));
}

TEST(ScanInPieces, AFailureComesAfterTheHitsBeforeIt) {
  for (const bool directory : {false, true}) {
    test_support::DictionaryDir dictionary;
    dictionary.WriteRaw("a01.txt", "x1\r\n");
    dictionary.WriteRaw("m01.txt", "x2\r\n");
    dictionary.Remove("m02.txt");
    if (directory) std::filesystem::create_directory(dictionary.dir() / "m02.txt");
    dictionary.WriteRaw("n01.txt", "x3\r\n");
    Collector collector("x");
    try {
      ScanInPieces(dictionary.dir(), PieceScanSettings{4, true, 2}, collector.Work());
      ADD_FAILURE() << "no failure";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.number, directory ? kAccessDenied : kFileNotFound);
      EXPECT_EQ(failure.path, dictionary.dir() / "m02.txt");
      EXPECT_EQ(failure.where.offset, where::kDictionaryOpen.offset);
    }
    EXPECT_EQ(collector.hits, (std::vector<Hit>{{0, 1, "x1"}, {24, 1, "x2"}}));
  }
}

}  // namespace
}  // namespace szotar
