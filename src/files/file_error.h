// File failures: the DOS error numbers the program reports, where in the
// program each file operation stands, and the report that stops the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace szotar {

// A stable code for each file operation of the program, shown in the report
// as SSSS:OOOO. The README lists them.
struct FileLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

namespace where {
// Colour settings at start-up.
inline constexpr FileLocation kColourCreate{0x0001, 0x0010};
inline constexpr FileLocation kColourWrite{0x0001, 0x0011};
inline constexpr FileLocation kColourCloseAfterWrite{0x0001, 0x0012};
inline constexpr FileLocation kColourOpen{0x0001, 0x0013};
inline constexpr FileLocation kColourReadText{0x0001, 0x0014};
inline constexpr FileLocation kColourReadBackground{0x0001, 0x0015};
inline constexpr FileLocation kColourClose{0x0001, 0x0016};
// The dictionary scan.
inline constexpr FileLocation kDictionaryOpen{0x0002, 0x0020};
inline constexpr FileLocation kDictionaryRead{0x0002, 0x0021};
inline constexpr FileLocation kDictionaryClose{0x0002, 0x0022};
// Saving the colours on the colour screen.
inline constexpr FileLocation kColourSaveCreate{0x0003, 0x0030};
inline constexpr FileLocation kColourSaveWrite{0x0003, 0x0031};
inline constexpr FileLocation kColourSaveClose{0x0003, 0x0032};
inline constexpr FileLocation kColourSaveReplace{0x0003, 0x0033};
}  // namespace where

inline constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
                     kDiskReadError = 100, kDiskWriteError = 101, kInvalidNumber = 106;

// Not a host errno: the file opened but is not a regular file (a FIFO, a
// device), which the program refuses to read. Reported as access denied.
inline constexpr int kNotRegularFile = 0x10000;

// A failed file operation, on its way to the report.
struct FileFailure {
  int number;  // DOS error number
  FileLocation where;
  std::filesystem::path path;
  int host_errno = 0;  // 0 where the host reported nothing (a bad number)
};

// The DOS number for a host error on `path`. A missing file whose directory
// is missing too is "path not found"; a failed write is a disk write error.
int DosErrorNumber(int host_errno, const std::filesystem::path& path, bool writing = false);
FileFailure MakeFailure(int host_errno, FileLocation where, const std::filesystem::path& path,
                        bool writing = false);

// "Runtime error 002 at 0002:0020." followed by CR LF.
std::string FileErrorReport(int number, FileLocation where);
// One line for standard error: the file and the reason.
std::string FileFailureMessage(const FileFailure& failure);

}  // namespace szotar
