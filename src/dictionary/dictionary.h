// The dictionary: 52 CWI-2 text files a01.txt ... z02.txt, scanned in that
// order for every search, each line tested for the query and for the query
// with its first letter in capitals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/block_search.h"
#include "files/file_error.h"

namespace szotar {

// "a01.txt", "a02.txt", "b01.txt", ... "z02.txt": index 0-51.
std::string DictionaryFileName(int index);
inline constexpr int kDictionaryFiles = 52;

std::string CapitaliseFirst(std::string_view query);
bool LineMatches(std::string_view line, std::string_view query, std::string_view capitalised);

// The string to highlight in a matching line and its 1-based position: the
// query where it occurs (even when the capitalised query comes earlier),
// else the capitalised query; position 0 when neither occurs.
struct HitLocation {
  std::string_view text;
  int position;
};
HitLocation LocateHit(std::string_view line, std::string_view query, std::string_view capitalised);

// What a scan did.
struct ScanSummary {
  std::int64_t hits = 0;           // lines handed to the handler
  bool read_any_line = false;      // at least one line in some file
  bool last_line_was_hit = false;  // the last line read was handed over
  bool stopped = false;            // the handler ended the scan
  // The failed file operation that ended the scan, after the hits of the
  // files before it were handed over.
  std::optional<FileFailure> failure;
};

// How much of a file one read takes: the scan's memory, whatever the size of
// the dictionary.
inline constexpr std::size_t kScanBlockSize = 128 * 1024;

// Scans the 52 files of `dir`, one open at a time, streaming through one
// buffer, and hands every matching line to `on_hit`; `capitalised` is
// CapitaliseFirst(query). A file failure ends the scan and is returned.
ScanSummary ScanDictionary(const std::filesystem::path& dir, std::string_view query,
                           std::string_view capitalised, const HitHandler& on_hit,
                           std::size_t block_size = kScanBlockSize);

// ScanDictionary for callers that stop on a file failure: it is thrown as a
// FileFailure.
ScanSummary ScanFiles(const std::filesystem::path& dir, std::string_view query,
                      std::string_view capitalised, const HitHandler& on_hit,
                      std::size_t block_size = kScanBlockSize);

// The number of lines ScanFiles would hand over, counted without handing
// them over (the --count look-up). Fails as ScanFiles does.
std::int64_t CountFiles(const std::filesystem::path& dir, std::string_view query,
                        std::string_view capitalised, std::size_t block_size = kScanBlockSize);

// The count-only search of the screens: what ScanDictionary would report,
// found with the counting loop and no line handed over. `on_count(hits)`
// is called after each block read that raised the total.
ScanSummary CountDictionary(const std::filesystem::path& dir, std::string_view query,
                            std::string_view capitalised,
                            const std::function<void(std::int64_t hits)>& on_count,
                            std::size_t block_size = kScanBlockSize);

}  // namespace szotar
