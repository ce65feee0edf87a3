// What the two compilations of the block search's inner loop (SSE2 and
// AVX2, see block_kernel.h) share across their files. Included before any
// target setting, so that these functions keep the default target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dictionary/block_search.h"

namespace szotar::block_detail {

// The query and the capitalised query of one search (the latter differing
// at most in its first character), 1 to 255 characters without a carriage
// return or Ctrl-Z. With `fold`, both are folded already and a line's bytes
// are compared through the fold, so that the line need not be copied
// folded first.
struct Needle {
  std::string_view query, capitalised;
  const unsigned char* fold = nullptr;   // 256 entries, or none
  const FoldAnchors* anchors = nullptr;  // ChooseFoldAnchors' choice, with the fold
};

// Whether the first 255 characters of a line hold either string.
bool FirstPartMatches(std::string_view line, const Needle& needle);

// The places a folded needle's vector loop compares.
FoldAnchors ChooseFoldAnchors(const Needle& needle);

// The AVX2 loop on unfolded lines, for a needle with a fold and anchors.
RunEnd ScanFoldAvx2(const Needle& needle, std::string_view run, LineBatch& hits);
std::int64_t CountFoldAvx2(const Needle& needle, std::string_view run);

// The AVX2 loop, where the processor has it.
bool HaveAvx2();
RunEnd ScanAvx2(const Needle& needle, std::string_view run, LineBatch& hits);
std::int64_t CountAvx2(const Needle& needle, std::string_view run);

}  // namespace szotar::block_detail
