// The search's vector loops against what the C library gives: the block
// search's line count on AVX2 and on SSE2 against a count driven by
// memmem (the query and its capitalised form, then the line around each
// occurrence); the -i/-ia count that compares the bytes through the fold
// against folding a copy first; the fold's AVX2 loop against its table, on
// a dictionary's 52 files read into memory; and the conversion of its
// lines to UTF-8 on each of the converter's paths, line by line and in
// stretches. Prints the median of the runs in ms and GB/s for each.
//
// Usage: kernel_bench DICTIONARY_DIR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/utf8_writer.h"
#include "dictionary/block_search.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"

namespace {

using szotar::kMaxLineLength;

// The files' bytes up to a Ctrl-Z each, one after the other, each ended by a
// carriage return, with the slack the block search reads past the end.
std::string ReadDictionary(const std::filesystem::path& dir) {
  std::string all;
  for (int i = 0; i < szotar::kDictionaryFiles; ++i) {
    std::ifstream in(dir / szotar::DictionaryFileName(i), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(std::min(bytes.size(), bytes.find('\x1a')));
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') bytes += '\r';
    all += bytes;
  }
  return all;
}

// The lines holding `query` or `capitalised` in their first 255
// characters, found with memmem and memrchr/memchr around each occurrence.
std::int64_t CountWithMemmem(std::string_view run, const std::string& query,
                             const std::string& capitalised) {
  const char* const begin = run.data();
  const char* const end = begin + run.size();
  const auto find = [&](const char* from, const std::string& needle) -> const char* {
    if (from >= end) return nullptr;
    return static_cast<const char*>(
        memmem(from, static_cast<std::size_t>(end - from), needle.data(), needle.size()));
  };
  const bool two = query != capitalised;
  const char* next_q = find(begin, query);
  const char* next_c = two ? find(begin, capitalised) : nullptr;
  std::int64_t hits = 0;
  while (next_q != nullptr || next_c != nullptr) {
    const char* at = next_c == nullptr || (next_q != nullptr && next_q < next_c) ? next_q : next_c;
    const void* cr = memrchr(begin, '\r', static_cast<std::size_t>(at - begin));
    const char* line = cr == nullptr ? begin : static_cast<const char*>(cr) + 1;
    if (line < at && *line == '\n' && line > begin && line[-1] == '\r') ++line;
    const char* from = at + 1;
    if (at + query.size() - line <= static_cast<std::ptrdiff_t>(kMaxLineLength)) {
      ++hits;
      const void* line_end = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
      from = line_end == nullptr ? end : static_cast<const char*>(line_end) + 1;
    }
    if (next_q != nullptr && next_q < from) next_q = find(from, query);
    if (next_c != nullptr && next_c < from) next_c = find(from, capitalised);
  }
  return hits;
}

// The median time of `runs` calls of `work`, in ms.
double MedianMs(int runs, const std::function<std::int64_t()>& work, std::int64_t* result) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    *result = work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Report(const char* what, double ms, std::size_t bytes, std::int64_t result) {
  std::printf("| %s | %.2f | %.1f | %lld |\n", what, ms, static_cast<double>(bytes) / ms / 1e6,
              static_cast<long long>(result));
}

// The conversion to UTF-8 of every line, as a dense look-up prints them, on
// each of the converter's paths that the processor has: line after line,
// and in stretches of whole lines (pieces of 256 KB) with one pass each.
void ConvertToUtf8(std::string_view run, int runs) {
  using Vectors = szotar::Utf8Writer::Vectors;
  const std::pair<Vectors, const char*> paths[] = {{Vectors::kNone, "table"},
                                                   {Vectors::kSsse3, "SSSE3"},
                                                   {Vectors::kAvx2, "AVX2"},
                                                   {Vectors::kAvx512, "AVX-512"}};
  // The pieces: whole lines, the last line end left out as a hit's is.
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < run.size();) {
    std::size_t end = run.rfind('\r', std::min(run.size() - 1, at + 256 * 1024));
    if (end == std::string_view::npos || end < at) end = run.size();
    pieces.push_back(run.substr(at, end - at));
    at = end + (run.substr(end).starts_with("\r\n") ? 2 : 1);
  }
  szotar::ByteBuffer out;
  for (const auto& [vectors, name] : paths) {
    if (vectors > szotar::Utf8Writer::Widest()) continue;
    const szotar::Utf8Writer writer(false, vectors);
    std::int64_t result = 0;
    const double lines_ms = MedianMs(
        runs,
        [&] {
          std::int64_t written = 0;
          for (std::string_view piece : pieces) {
            out.Clear();
            for (std::size_t at = 0; at <= piece.size();) {
              const std::size_t cr = std::min(piece.find('\r', at), piece.size());
              writer.Append(out, piece.substr(at, cr - at), '\n');
              at = cr + (piece.substr(cr).starts_with("\r\n") ? 2 : 1);
            }
            written += static_cast<std::int64_t>(out.size());
          }
          return written;
        },
        &result);
    Report((std::string(name) + " UTF-8 line by line").c_str(), lines_ms, run.size(), result);
    const double stretch_ms = MedianMs(
        runs,
        [&] {
          std::int64_t written = 0;
          for (const std::string_view piece : pieces) {
            out.Clear();
            writer.AppendLines(out, piece);
            written += static_cast<std::int64_t>(out.size());
          }
          return written;
        },
        &result);
    Report((std::string(name) + " UTF-8 in stretches").c_str(), stretch_ms, run.size(), result);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kernel_bench DICTIONARY_DIR [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
  std::string bytes = ReadDictionary(argv[1]);
  const std::size_t size = bytes.size();
  bytes.append(szotar::kReadSlack, '\0');
  const std::string_view run(bytes.data(), size);
  std::printf("%zu bytes, median of %d runs\n\n", size, runs);
  std::printf("| loop | ms | GB/s | lines |\n|---|---|---|---|\n");
  for (const std::string query : {"sternwarte", "e", " "}) {
    const std::string capitalised = szotar::CapitaliseFirst(query);
    szotar::BlockSearch search(query, capitalised);
    std::int64_t result = 0;
    for (const bool avx2 : {true, false}) {
      search.UseAvx2(avx2);
      const double ms = MedianMs(
          runs, [&] { return search.Count(run); }, &result);
      Report((std::string(avx2 ? "AVX2" : "SSE2") + " count '" + query + "'").c_str(), ms, size,
             result);
    }
    const double ms = MedianMs(
        runs, [&] { return CountWithMemmem(run, query, capitalised); }, &result);
    Report(("memmem count '" + query + "'").c_str(), ms, size, result);
  }
  std::string folded(size + szotar::kReadSlack, '\0');
  for (const szotar::MatchOptions options :
       {szotar::MatchOptions{true, false, false}, szotar::MatchOptions{true, true, false}}) {
    const std::string label = options.ignore_accents ? "-ia" : "-i";
    const szotar::LineMatcher matcher("sternwarte", options);
    const szotar::BlockSearch fused(matcher.probe(), matcher.probe_capitalised(),
                                    &matcher.fold().table());
    const szotar::BlockSearch on_copy(matcher.probe(), matcher.probe_capitalised());
    std::int64_t result = 0;
    if (fused.ReadsUnfolded()) {
      const double ms = MedianMs(
          runs, [&] { return fused.Count(run); }, &result);
      Report(("AVX2 " + label + " count 'sternwarte' through the fold").c_str(), ms, size, result);
    }
    const double ms = MedianMs(
        runs,
        [&] {
          matcher.fold().Apply(bytes.data(), size, folded.data());
          return on_copy.Count({folded.data(), size});
        },
        &result);
    Report((label + " count 'sternwarte' on a folded copy").c_str(), ms, size, result);
  }
  for (const szotar::MatchOptions options :
       {szotar::MatchOptions{true, false, false}, szotar::MatchOptions{true, true, false}}) {
    const szotar::ByteFold fold(options);
    std::int64_t result = 0;
    const double vector_ms = MedianMs(
        runs,
        [&] {
          fold.Apply(bytes.data(), size, folded.data());
          return static_cast<std::int64_t>(folded[size / 2]);
        },
        &result);
    Report(
        options.ignore_accents ? "fold -ia (as the search does)" : "fold -i (as the search does)",
        vector_ms, size, result);
    const double table_ms = MedianMs(
        runs,
        [&] {
          for (std::size_t i = 0; i < size; ++i)
            folded[i] = static_cast<char>(fold(static_cast<unsigned char>(bytes[i])));
          return static_cast<std::int64_t>(folded[size / 2]);
        },
        &result);
    Report(options.ignore_accents ? "fold -ia by table" : "fold -i by table", table_ms, size,
           result);
  }
  ConvertToUtf8(run, runs);
  return 0;
}
