// What the file fuzzers share: a folder of their own for the files they
// write, and the reading rule of the program's text files done the plain
// way, byte by byte, as the reference the real reader must agree with.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A fresh folder, on a memory file system where there is one, removed when
// the fuzzer ends.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
      base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "szotar-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) std::abort();
}

// The lines of a text file: a Ctrl-Z ends the data; a line runs up to a
// carriage return, of which only 255 characters are read; the rest up to
// and including the carriage return, and one line feed after it, is passed
// over.
inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  if (const auto stop = bytes.find('\x1a'); stop != std::string_view::npos)
    bytes = bytes.substr(0, stop);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string line;
    while (pos < bytes.size() && bytes[pos] != '\r' && line.size() < 255) line += bytes[pos++];
    while (pos < bytes.size() && bytes[pos] != '\r') ++pos;
    if (pos < bytes.size()) ++pos;  // the carriage return
    if (pos < bytes.size() && bytes[pos] == '\n' && bytes[pos - 1] == '\r') ++pos;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace fuzz
