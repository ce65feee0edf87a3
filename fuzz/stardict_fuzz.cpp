// libFuzzer target for the StarDict reader: the first byte the options,
// then the .ifo's lines after its first, the .idx, the .dict and the .syn
// parted by "\n==\n" (no .syn when that part is empty), read or refused,
// never a crash, only lines the scan reads whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "import/source_formats.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto parts =
      fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 4);
  const auto dir = fuzz::Folder();
  std::error_code ec;
  std::filesystem::remove(dir / "s.syn", ec);
  fuzz::WriteWhole(dir / "s.ifo", "StarDict's dict ifo file\n" + parts[0]);
  fuzz::WriteWhole(dir / "s.idx", parts[1]);
  fuzz::WriteWhole(dir / "s.dict", parts[2]);
  if (!parts[3].empty()) fuzz::WriteWhole(dir / "s.syn", parts[3]);
  fuzz::ReadAndCheck(data[0], [&](szotar::import::EntryIntake& intake) {
    szotar::import::ReadStarDictSource((dir / "s.ifo").string(), intake);
  });
  return 0;
}
