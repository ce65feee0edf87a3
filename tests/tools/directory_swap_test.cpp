// Putting the new dictionary files in place: all of them or, on a failure
// part of the way, none.
#include "import/directory_swap.h"

#include <gtest/gtest.h>

#include <new>
#include <set>

#include "dictionary/dictionary.h"
#include "support/temp_dir.h"

namespace szotar::import {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::WriteBytes;

std::array<std::string, 52> Contents(const std::string& prefix) {
  std::array<std::string, 52> files;
  for (int i = 0; i < kDictionaryFiles; ++i) files[i] = prefix + std::to_string(i) + "\r\n";
  return files;
}

TEST(DirectorySwap, RunningOutOfMemoryHalfWayPutsTheOldFilesBack) {
  for (const int last : {0, 10, 51}) {
    const test_support::TempDir scratch;
    const fs::path dir = scratch.path() / "szotar" / "nemet";
    const auto old_files = Contents("old ");
    ASSERT_EQ(ReplaceDictionaryFiles(dir, old_files), std::nullopt);
    fs::remove(dir / DictionaryFileName(5));  // a file the new set adds
    WriteBytes(dir / "szin.txt", "12\r0");

    EXPECT_THROW(ReplaceDictionaryFiles(dir, Contents("new "), {},
                                        [last](int file) {
                                          if (file == last) throw std::bad_alloc();
                                        }),
                 std::bad_alloc)
        << last;
    for (int i = 0; i < kDictionaryFiles; ++i) {
      if (i == 5)
        EXPECT_FALSE(fs::exists(dir / DictionaryFileName(i))) << last;
      else
        EXPECT_EQ(ReadBytes(dir / DictionaryFileName(i)), old_files[i]) << last << " " << i;
    }
    EXPECT_EQ(ReadBytes(dir / "szin.txt"), "12\r0");
    EXPECT_EQ(NamesIn(scratch.path() / "szotar"), (std::set<std::string>{"nemet"}))
        << "no staging folder left";
  }
}

TEST(DirectorySwap, WritesEveryFile) {
  const test_support::TempDir scratch;
  const fs::path dir = scratch.path() / "nemet";
  const auto files = Contents("x ");
  int swapped = 0;
  EXPECT_EQ(ReplaceDictionaryFiles(dir, files, {}, [&](int) { ++swapped; }), std::nullopt);
  EXPECT_EQ(swapped, kDictionaryFiles);
  for (int i = 0; i < kDictionaryFiles; ++i)
    EXPECT_EQ(ReadBytes(dir / DictionaryFileName(i)), files[i]);
}

}  // namespace
}  // namespace szotar::import
