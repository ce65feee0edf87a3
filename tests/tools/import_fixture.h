// The import run as a command, on a scratch folder: sources written by the
// test, the dictionary under scratch/root/szotar/nemet.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "support/temp_dir.h"

namespace szotar::import {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

namespace fs = std::filesystem;

class ImportCommand : public ::testing::Test {
 protected:
  // Without a named root the dictionary goes into the user's own folder:
  // by default, under a home of the scratch folder.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
              const char* environment_root = nullptr, const SwapHook& at_step = {}) {
    const std::string home = (scratch_.path() / "home").string();
    return Run(args, input, {environment_root, nullptr, nullptr, home.c_str()}, at_step);
  }
  Outcome Run(const std::vector<std::string>& args, const std::string& input,
              const LocationEnvironment& environment, const SwapHook& at_step = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunImport(args, environment, in, out, err, at_step);
    return {status, out.str(), err.str()};
  }
  // An import into Root() of these sources, with these options.
  Outcome Import(const std::vector<std::string>& sources,
                 const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"--root", Root().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), sources.begin(), sources.end());
    return Run(args);
  }
  std::string Source(const std::string& name, const std::string& text) {
    scratch_.Write(name, text);
    return (scratch_.path() / name).string();
  }
  fs::path Root() const { return scratch_.path() / "root"; }
  fs::path Nemet() const { return Root() / "szotar" / "nemet"; }

  // Every file under the dictionary's parent folder, with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(Root() / "szotar", ec))
      files[fs::relative(item.path(), Root()).string()] =
          item.is_regular_file() ? test_support::ReadBytes(item.path()) : "<dir>";
    return files;
  }

  test_support::TempDir scratch_;
};

}  // namespace szotar::import
