// Where an export is written: the files go into a fresh folder inside the
// output folder and take their names there only once all are written, so a
// failure leaves an earlier export as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace szotar::exporter {

class OutputFolder {
 public:
  // Creates `dir` when it is missing. Throws ExportFailure.
  explicit OutputFolder(const std::filesystem::path& dir);
  ~OutputFolder();  // removes what was not put in place
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Writes the file `name` (of the output folder) whole, flushed to disk.
  void Write(const std::string& name, std::string_view bytes);
  // Compresses the written `name` with dictzip into `name`.dz, which a
  // dictd or StarDict reader reads a piece at a time.
  void Dictzip(const std::string& name);
  // Puts every file written in its place in the output folder.
  void Commit();

 private:
  std::filesystem::path dir_, staging_;
  std::vector<std::string> names_;
};

}  // namespace szotar::exporter
