#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "charset/utf8.h"
#include "cli/command_line.h"
#include "cli/lookup_command.h"
#include "cli/standard_output.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "dictionary/stemmer.h"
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

// A dictionary's mark in the result list: its name as given and ": ", in
// CWI-2, a character the set lacks as "?".
std::string ScreenMark(const std::string& name) {
  if (name.empty()) return {};
  std::string mark;
  std::string_view rest = name;
  while (!rest.empty()) {
    const szotar::Utf8Sequence sequence = szotar::TakeUtf8(rest);
    const auto cwi = szotar::Utf8ToCwi(rest.substr(0, sequence.length));
    mark += cwi && sequence.valid ? *cwi : "?";
    rest.remove_prefix(sequence.length);
  }
  return mark + ": ";
}

int RunInteractive(const szotar::CommandLine& command_line, const szotar::DataLocation& location) {
  // The stems' dictionaries are loaded once, for every search of the run.
  std::optional<szotar::Stemmer> stemmer;
  if (command_line.lookup.stem) {
    const char* dicpath = std::getenv("DICPATH");
    stemmer = szotar::Stemmer::Load(dicpath != nullptr ? dicpath : "");
    if (!stemmer->missing_hint().empty())
      std::fprintf(stderr, "szotar: %s\n", stemmer->missing_hint().c_str());
  }
  std::string error;
  auto terminal = szotar::TerminalDevice::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "szotar: %s\n", error.c_str());
    return 1;
  }
  szotar::Console console(*terminal);
  console.SetDelaysSkipped(!command_line.animation);
  szotar::Program program{console, location.data_dir, location.colour_dir};
  program.MoreDictionaries.assign(location.dictionaries.folders.begin() + 1,
                                  location.dictionaries.folders.end());
  for (std::size_t i = 1; i < location.dictionaries.marks.size(); ++i)
    program.MoreDictionaryMarks.push_back(ScreenMark(location.dictionaries.marks[i]));
  if (location.colour_dir != location.data_dir)
    program.ColoursNotKept = szotar::PrepareColourDirectory(location.colour_dir).value_or("");
  program.Learner = {command_line.lookup.match, stemmer && stemmer->any() ? &*stemmer : nullptr,
                     command_line.lookup.fuzzy};
  program.Rank = command_line.lookup.rank;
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
  // Written once the terminal is back: the alternate screen hid anything
  // written before.
  if (!program.ColoursNotKept.empty())
    std::fprintf(stderr, "%s; the colours could not be kept\n", program.ColoursNotKept.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails (EFBIG, reported like a full
  // disk) instead of killing the program halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  using szotar::CommandLine;
  std::string error;
  const auto command_line = szotar::ParseCommandLine(
      std::vector<std::string>(argv + 1, argv + argc),
      szotar::OptionsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), "szotar"),
      &error);
  if (!command_line) {
    std::fputs(error.c_str(), stderr);
    return 2;
  }
  int status = 0;
  switch (command_line->mode) {
    case CommandLine::Mode::kHelp:
      status = szotar::WriteOutput(szotar::UsageText(), stdout, stderr);
      return szotar::CloseOutput(status, stdout, stderr);
    case CommandLine::Mode::kVersion:
      status = szotar::WriteOutput(szotar::VersionText(), stdout, stderr);
      return szotar::CloseOutput(status, stdout, stderr);
    default:
      break;
  }
  const auto location =
      szotar::LocateDictionary(command_line->root, szotar::LocationEnvironment::FromProcess(),
                               ExecutablePath(argv[0]), command_line->dictionaries);
  if (command_line->mode == CommandLine::Mode::kLookup ||
      command_line->mode == CommandLine::Mode::kCount) {
    const bool colour = szotar::UseColour(command_line->colour, isatty(STDOUT_FILENO) != 0,
                                          std::getenv("NO_COLOR"), std::getenv("TERM"));
    status = szotar::RunLookupCommand(location.dictionaries, command_line->text,
                                      command_line->mode == CommandLine::Mode::kCount, stdout,
                                      stderr, colour, command_line->lookup);
    return szotar::CloseOutput(status, stdout, stderr);
  }
  return RunInteractive(*command_line, location);
}
