#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/lookup_command.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "files/data_location.h"
#include "screens/kit/program.h"
#include "screens/run_program.h"
#include "terminal/terminal_device.h"

namespace {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) path = std::filesystem::absolute(argv0, ec);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  using szotar::CommandLine;
  std::string error;
  const auto command_line = szotar::ParseCommandLine(argc, argv, &error);
  if (!command_line) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  switch (command_line->mode) {
    case CommandLine::Mode::kHelp:
      std::fputs(szotar::UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Mode::kVersion:
      std::printf("szotar %s\n", SZOTAR_VERSION);
      return 0;
    default:
      break;
  }
  const auto root =
      szotar::ResolveRoot(command_line->root, std::getenv("SZOTAR_ROOT"), ExecutablePath(argv[0]));
  const auto data_dir = szotar::DataDirectory(root);

  if (command_line->mode == CommandLine::Mode::kLookup ||
      command_line->mode == CommandLine::Mode::kCount) {
    return szotar::RunLookupCommand(data_dir, command_line->text,
                                    command_line->mode == CommandLine::Mode::kCount, stdout, stderr,
                                    isatty(STDOUT_FILENO) != 0, command_line->lookup);
  }

  auto terminal = szotar::TerminalDevice::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "szotar: %s\n", error.c_str());
    return 1;
  }
  szotar::Console console(*terminal);
  szotar::Program program{console, data_dir};
  int status = 0;
  std::string message;
  try {
    szotar::RunProgram(program);
  } catch (const szotar::ProgramExit& exit) {
    status = exit.status;
    message = exit.message;
  }
  console.Present();
  terminal->Restore();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}
