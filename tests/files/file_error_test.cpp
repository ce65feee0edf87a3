#include "files/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace szotar {
namespace {

TEST(FileErrorReport, ThreeDigitsAndTwoGroupsOfFourHexDigits) {
  EXPECT_EQ(FileErrorReport(2, {0x0002, 0x0020}), "Runtime error 002 at 0002:0020.\r\n");
  EXPECT_EQ(FileErrorReport(106, {0x0001, 0x0014}), "Runtime error 106 at 0001:0014.\r\n");
  EXPECT_EQ(FileErrorReport(5, {0xABCD, 0x00EF}), "Runtime error 005 at ABCD:00EF.\r\n");
}

TEST(DosErrorNumber, MapsTheHostsErrors) {
  test_support::TempDir dir;
  const auto present_dir = dir.path() / "file.txt";
  const auto missing_dir = dir.path() / "no" / "file.txt";
  const struct {
    int host;
    std::filesystem::path path;
    bool writing;
    int number;
  } cases[] = {
      {ENOENT, present_dir, false, kFileNotFound},
      {ENOENT, missing_dir, false, kPathNotFound},
      {ENOENT, missing_dir, true, kPathNotFound},
      {ENOTDIR, present_dir, false, kPathNotFound},
      {EMFILE, present_dir, false, kTooManyOpenFiles},
      {ENFILE, present_dir, true, kTooManyOpenFiles},
      {EACCES, present_dir, false, kAccessDenied},
      {EROFS, present_dir, true, kAccessDenied},
      {EISDIR, present_dir, false, kAccessDenied},
      {ENOSPC, present_dir, true, kDiskWriteError},
      {EIO, present_dir, true, kDiskWriteError},
      {EIO, present_dir, false, kDiskReadError},
      {EDQUOT, present_dir, true, kDiskWriteError},
      {EFBIG, present_dir, true, kDiskWriteError},  // past a file-size limit
      {kNotRegularFile, present_dir, false, kAccessDenied},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DosErrorNumber(c.host, c.path, c.writing), c.number) << c.host << " " << c.path;
}

TEST(FileFailureMessage, NamesTheFileAndTheReason) {
  const struct {
    FileFailure failure;
    const char* message;
  } cases[] = {
      {MakeFailure(ENOENT, where::kDictionaryOpen, "/d/a01.txt"),
       "szotar: /d/a01.txt: No such file or directory"},
      {MakeFailure(kNotRegularFile, where::kDictionaryOpen, "/d/c01.txt"),
       "szotar: /d/c01.txt: not a regular file"},
      {FileFailure{kInvalidNumber, where::kColourReadText, "/d/szin.txt"},
       "szotar: /d/szin.txt: invalid number"},
      // A name is shown with its control characters escaped: it cannot set
      // the terminal's title or anything else.
      {MakeFailure(ENOENT, where::kColourOpen, "/d/\x1b]0;pwned\a/szin.txt"),
       "szotar: /d/\\e]0;pwned\\a/szin.txt: No such file or directory"},
      {MakeFailure(EACCES, where::kColourOpen,
                   "/d/\x9b"
                   "31m\xff.txt"),
       "szotar: /d/\\x9B31m\\xFF.txt: Permission denied"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFailureMessage(c.failure), c.message);
}

}  // namespace
}  // namespace szotar
