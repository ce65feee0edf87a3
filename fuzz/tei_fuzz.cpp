// libFuzzer target for the TEI reader: any bytes, as XML from standard
// input (the first byte the options), are read or refused, never crash,
// and give only lines the scan reads whole.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "import/source_formats.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::ReadAndCheck(data[0], [&](szotar::import::EntryIntake& intake) {
    szotar::import::ReadTeiSource("-", in, intake);
  });
  return 0;
}
