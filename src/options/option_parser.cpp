#include "options/option_parser.h"

#include <getopt.h>

#include <cstring>

#include "charset/printable.h"

namespace szotar {

namespace {

// getopt_long reports a long-only option by this value plus its index.
constexpr int kLongOnly = 256;

int HasArgument(OptionEntry::Value value) {
  switch (value) {
    case OptionEntry::Value::kRequired:
      return required_argument;
    case OptionEntry::Value::kOptional:
      return optional_argument;
    case OptionEntry::Value::kNone:
      break;
  }
  return no_argument;
}

int Code(const OptionEntry& option, std::size_t index) {
  return option.short_name != 0 ? static_cast<unsigned char>(option.short_name)
                                : kLongOnly + static_cast<int>(index);
}

const OptionEntry* FindByCode(std::span<const OptionEntry> options, int code) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (Code(options[i], i) == code) return &options[i];
  return nullptr;
}

// "--name" of an argument, without "=value".
std::string_view LongName(std::string_view argument) {
  return argument.substr(0, argument.find('='));
}

int LongMatches(std::span<const OptionEntry> options, std::string_view name) {
  int matches = 0;
  for (const OptionEntry& option : options)
    if (std::string_view(option.long_name).starts_with(name)) ++matches;
  return matches;
}

// What getopt_long refused: the message, without the program's name.
std::string Refusal(int result, int refused_code, std::string_view argument,
                    std::span<const OptionEntry> options) {
  const bool is_long = argument.starts_with("--");
  const OptionEntry* known = FindByCode(options, refused_code);
  if (result == ':') {
    if (is_long) return "option " + Quoted(LongName(argument)) + " requires an argument";
    return "option requires an argument -- " + Quoted(std::string(1, char(refused_code)));
  }
  if (known != nullptr && is_long)
    return "option " + Quoted("--" + std::string(known->long_name)) + " doesn't allow an argument";
  if (refused_code != 0 && !is_long)
    return "invalid option -- " + Quoted(std::string(1, static_cast<char>(refused_code)));
  const std::string_view name = LongName(argument);
  if (LongMatches(options, name.substr(2)) > 1) return "option " + Quoted(name) + " is ambiguous";
  return "unrecognized option " + Quoted(name);
}

}  // namespace

std::string Quoted(std::string_view argument) { return "'" + Printable(argument) + "'"; }

namespace {

// A flag that, once given, ends the command line.
OptionEntry EndingFlag(const char* long_name, char short_name, bool& flag) {
  return {long_name, short_name, OptionEntry::Value::kNone,
          [&flag](const char*) -> std::optional<std::string> {
            flag = true;
            return std::nullopt;
          },
          true};
}

}  // namespace

OptionEntry HelpOption(bool& help) { return EndingFlag("help", 'h', help); }

OptionEntry VersionOption(bool& version) { return EndingFlag("version", 'V', version); }

OptionEntry RootOption(std::optional<std::filesystem::path>& root) {
  return {"root", 0, OptionEntry::Value::kRequired,
          [&root](const char* dir) -> std::optional<std::string> {
            if (*dir == '\0') return std::string("the folder given to --root is empty");
            root = dir;
            return std::nullopt;
          }};
}

std::string UsageError(std::string_view program, std::string_view message) {
  std::string text(program);
  text += ": ";
  text += message;
  text += "\nTry '";
  text += program;
  text += " --help'.\n";
  return text;
}

std::optional<ParsedOptions> ParseOptions(std::string_view program,
                                          const std::vector<std::string>& args,
                                          std::span<const OptionEntry> options,
                                          std::string* error) {
  // getopt_long wants a writable argv with the program's name first.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::string short_options = ":";  // ':' for a missing value, no messages of its own
  std::vector<option> long_options;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const OptionEntry& entry = options[i];
    long_options.push_back({entry.long_name, HasArgument(entry.value), nullptr, Code(entry, i)});
    if (entry.short_name == 0) continue;
    short_options += entry.short_name;
    if (entry.value == OptionEntry::Value::kRequired) short_options += ':';
    if (entry.value == OptionEntry::Value::kOptional) short_options += "::";
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  const int argc = static_cast<int>(storage.size());
  optind = 0;  // a fresh start: glibc also forgets any earlier grouped options
  opterr = 0;
  for (;;) {
    const int result =
        getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') {
      // The refused argument is the last one getopt_long looked at.
      const std::string_view argument = argv[static_cast<std::size_t>(optind - 1)];
      *error = UsageError(program, Refusal(result, optopt, argument, options));
      return std::nullopt;
    }
    const OptionEntry* entry = FindByCode(options, result);
    if (const auto wrong = entry->take(optarg)) {
      *error = UsageError(program, *wrong);
      return std::nullopt;
    }
    if (entry->ends_command_line) return ParsedOptions{};
  }
  ParsedOptions parsed;
  // getopt_long has moved the operands behind the options.
  for (int i = optind; i < argc; ++i)
    parsed.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

}  // namespace szotar
