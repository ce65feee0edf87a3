#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "files/data_location.h"
#include "import/import_command.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails (EFBIG) and is reported,
  // instead of the signal killing the import halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  szotar::import::RemoveUnfinishedFolderOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return szotar::import::RunImport(args, szotar::LocationEnvironment::FromProcess(), std::cin,
                                   std::cout, std::cerr);
}
