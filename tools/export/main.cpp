#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "export/export_command.h"
#include "files/data_location.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails (EFBIG) and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
  std::error_code ec;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) executable = std::filesystem::absolute(argv[0], ec);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return szotar::exporter::RunExport(args, szotar::LocationEnvironment::FromProcess(), executable,
                                     std::cout, std::cerr);
}
