// libFuzzer target for the dictd reader: the first byte the options, then
// the index and the data parted by "\n==\n", written as d.index and
// d.dict (d.dict.dz when the data is gzip's), read or refused, never a
// crash, only lines the scan reads whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "import/source_formats.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto parts =
      fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 2);
  const auto dir = fuzz::Folder();
  const bool gzip = parts[1].starts_with("\x1F\x8B");
  std::error_code ec;
  std::filesystem::remove(dir / "d.dict", ec);
  std::filesystem::remove(dir / "d.dict.dz", ec);
  fuzz::WriteWhole(dir / "d.index", parts[0]);
  fuzz::WriteWhole(dir / (gzip ? "d.dict.dz" : "d.dict"), parts[1]);
  fuzz::ReadAndCheck(data[0], [&](szotar::import::EntryIntake& intake) {
    szotar::import::ReadDictdSource((dir / "d.index").string(), intake);
  });
  return 0;
}
