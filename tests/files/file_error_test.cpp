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
  };
  for (const auto& c : cases)
    EXPECT_EQ(DosErrorNumber(c.host, c.path, c.writing), c.number) << c.host << " " << c.path;
}

}  // namespace
}  // namespace szotar
