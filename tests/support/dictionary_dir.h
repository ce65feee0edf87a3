// A dictionary directory, ROOT/szotar/nemet under a fresh temporary ROOT,
// holding the 52 dictionary files, all empty until a test writes one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"
#include "support/cwi_text.h"
#include "support/temp_dir.h"

namespace szotar::test_support {

class DictionaryDir {
 public:
  DictionaryDir() {
    for (int i = 0; i < kDictionaryFiles; ++i) WriteRaw(DictionaryFileName(i), "");
  }

  const std::filesystem::path& root() const { return root_.path(); }
  const std::filesystem::path& dir() const { return dir_; }

  // Readable lines, stored in CWI-2, each ended by CR LF.
  void Write(const std::string& name, const std::vector<std::string>& utf8_lines) const {
    std::string bytes;
    for (const auto& line : utf8_lines) bytes += Cwi(line) + "\r\n";
    WriteRaw(name, bytes);
  }
  void WriteRaw(const std::string& name, std::string_view bytes) const {
    WriteBytes(dir_ / name, bytes);
  }
  void Remove(const std::string& name) const { std::filesystem::remove(dir_ / name); }

 private:
  TempDir root_;
  std::filesystem::path dir_ = root_.path() / "szotar" / "nemet";
};

}  // namespace szotar::test_support
