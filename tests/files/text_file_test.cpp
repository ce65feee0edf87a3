#include "files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "support/bounded_child.h"
#include "support/descriptors.h"
#include "support/line_pieces.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::TempDir;
using test_support::WriteBytes;

std::vector<std::string> LinesByByte(const std::filesystem::path& path) {
  TextFile file(3);  // a tiny block, so that lines and line ends straddle reads
  EXPECT_EQ(file.Open(path), 0);
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  EXPECT_EQ(file.Close(), 0);
  return lines;
}

// Reads the file piece by piece and splits the runs by their own rule: a
// carriage return (with one line feed after it) ends a line, the run's end
// ends its last one, only 255 characters of a line count.
std::vector<std::string> LinesByPiece(const std::filesystem::path& path, std::size_t piece) {
  int fd = -1;
  std::int64_t size = 0;
  EXPECT_EQ(OpenTextFile(AT_FDCWD, path.c_str(), &fd, &size), 0);
  const LineRanges ranges(fd, size);
  // Aligned as the reader asks.
  alignas(LineRanges::kAlignment) static char buffer[LineRanges::BufferSize(8192)];
  std::vector<std::string> lines;
  test_support::ForEachRun(ranges, size, piece, buffer, [&](std::string_view run, int error) {
    EXPECT_EQ(error, 0);
    if (!run.empty()) {
      EXPECT_GE(run.data(), buffer);
      EXPECT_LE(run.data() + run.size(), buffer + LineRanges::BufferSize(piece))
          << "past the buffer";
    }
    test_support::AppendLines(run, lines);
  });
  ::close(fd);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

std::vector<LineCase> LineCases() {
  const std::string x255(255, 'x'), y300(300, 'y');
  return {
      {"carriage returns", "abc\rdef\r", {"abc", "def"}},
      {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
      {"last line without line end", "abc\r\ndef", {"abc", "def"}},
      {"lone LF is an ordinary byte", "abc\ndef\r\n", {"abc\ndef"}},
      {"only one LF belongs to the line end", "abc\r\n\ndef\r\n", {"abc", "\ndef"}},
      {"empty lines", "\r\r\n\r", {"", "", ""}},
      {"Ctrl-Z in the middle ends the file",
       "abc\r\nde\x1a"
       "f\r\nghi\r\n",
       {"abc", "de"}},
      {"Ctrl-Z at the end adds no line", "abc\r\ndef\r\n\x1a", {"abc", "def"}},
      {"Ctrl-Z first: no line at all",
       "\x1a"
       "abc\r\n",
       {}},
      {"empty file", "", {}},
      {"255 characters are one whole line", x255 + "\r\nz\r\n", {x255, "z"}},
      {"of 300 characters 255 are read, the rest is passed over",
       y300 + "\r\nz\r\n",
       {std::string(255, 'y'), "z"}},
      {"the rest of a long line is passed over up to its CR", x255 + "abc\rdef", {x255, "def"}},
      {"a long line of lone LFs is one line",
       std::string(200, 'a') + "\n" + std::string(200, 'b'),
       {std::string(200, 'a') + "\n" + std::string(54, 'b')}},
      {"Ctrl-Z in the passed-over part ends the file",
       y300 + "\x1a"
              "\r\nz\r\n",
       {std::string(255, 'y')}},
  };
}

TEST(TextFile, ReadsLinesByTheProgramsRules) {
  TempDir dir;
  for (const auto& c : LineCases()) {
    const auto path = dir.path() / "case.txt";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(LinesByByte(path), c.lines) << c.name;
    for (const std::size_t piece : {1, 2, 5, 64, 254, 255, 256, 4096})
      EXPECT_EQ(LinesByPiece(path, piece), c.lines) << c.name << ", pieces of " << piece;
  }
}

// Pieces of every size give the lines of the byte-by-byte reader, however
// the line ends, Ctrl-Zs and long lines fall on the pieces' edges.
TEST(TextFile, PiecesGiveTheSameLinesAsBytes) {
  TempDir dir;
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', ' ', '\r', '\r', '\n', '\n'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(0, 1500)(random);
    for (int i = 0; i < length; ++i) {
      // Now and then a long stretch without line ends.
      if (random() % 200 == 0) bytes += std::string(random() % 600, 'L');
      bytes += alphabet[random() % sizeof alphabet];
    }
    if (round % 10 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1a');
    const auto path = dir.path() / "random.txt";
    WriteBytes(path, bytes);
    const auto expected = LinesByByte(path);
    for (const std::size_t piece : {1, 3, 64, 300, 8192})
      ASSERT_EQ(LinesByPiece(path, piece), expected)
          << "round " << round << ", pieces of " << piece;
  }
}

TEST(TextFile, MemoryStaysBoundedOnAHugeLine) {
  TempDir dir;
  const auto path = dir.path() / "huge.txt";
  WriteBytes(path, std::string(3'000'000, 'q') + "\r\nlast\r\n");
  EXPECT_EQ(LinesByPiece(path, 4096), (std::vector<std::string>{std::string(255, 'q'), "last"}));
}

TEST(TextFile, OpenReportsTheHostsError) {
  TempDir dir;
  TextFile file;
  EXPECT_EQ(file.Open(dir.path() / "missing.txt"), ENOENT);
  EXPECT_EQ(file.Open(dir.path()), EISDIR);  // the host would open a directory
  EXPECT_FALSE(file.IsOpen());
  WriteBytes(dir.path() / "present.txt", "x");
  EXPECT_EQ(file.Open(dir.path() / "present.txt"), 0);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Close(), 0);
}

// A FIFO would block the open until a writer comes, a device would never
// end: both are refused at once, behind a link too, and nothing stays open.
TEST(TextFile, OpenRefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.txt").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.txt");
  WriteBytes(dir.path() / "real.txt", "x\r\n");
  std::filesystem::create_symlink(dir.path() / "real.txt", dir.path() / "link.txt");
  const struct {
    const char* name;
    std::filesystem::path path;
    int error;
  } cases[] = {
      {"a FIFO", dir.path() / "fifo.txt", kNotRegularFile},
      {"a link to /dev/zero", dir.path() / "zero.txt", kNotRegularFile},
      {"/dev/null", "/dev/null", kNotRegularFile},
      {"a link to a regular file", dir.path() / "link.txt", 0},
  };
  for (const auto& c : cases) {
    const auto answer = test_support::InChildWithin(5, [&] {
      const int before = test_support::OpenDescriptors();
      TextFile file;
      const int error = file.Open(c.path);
      std::string line = error == 0 ? file.ReadLine() : "";
      file.Close();
      return std::to_string(error) + " " + line + " " +
             std::to_string(test_support::OpenDescriptors() - before);
    });
    ASSERT_TRUE(answer.has_value()) << c.name << ": the open did not return";
    EXPECT_EQ(*answer, std::to_string(c.error) + (c.error == 0 ? " x 0" : "  0")) << c.name;
  }
}

TEST(TextFile, SkipLineEndStopsAtCtrlZAndTakesOneLineFeed) {
  TempDir dir;
  const auto path = dir.path() / "skip.txt";
  const struct {
    std::string bytes;
    int next;  // the byte after the skip, or kEnd
  } cases[] = {{"12 3\r\nX", 'X'},           {"1\r\n\nX", '\n'},      {"1\n2\rX", 'X'},
               {"1\x1a\rX", TextFile::kEnd}, {"123", TextFile::kEnd}, {"1\r\rX", '\r'}};
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    TextFile file(2);
    ASSERT_EQ(file.Open(path), 0);
    file.SkipLineEnd();
    EXPECT_EQ(file.Peek(), c.next) << c.bytes;
  }
}

}  // namespace
}  // namespace szotar
