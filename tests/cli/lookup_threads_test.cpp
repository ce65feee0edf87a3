// The look-up on several threads prints byte for byte what it prints on
// one, on a generated dictionary of a few megabytes: files of every size,
// pieces cut everywhere, hits dense and rare, every format, ranked output
// that needs more than one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/lookup_command.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

using test_support::ReadBack;

// Entry lines of made-up words, in the dictionary's notation.
void Generate(const test_support::DictionaryDir& dictionary) {
  std::mt19937 random(11);
  const std::vector<std::string> de = {"ge", "ben",  "haus", "stra", "ße",   "ar",
                                       "zt", "in",   "Ü",    "ber",  "schl", "oß",
                                       "ö",  "dass", "e",    "n",    "Ä",    "k"};
  const std::vector<std::string> hu = {"ház", "szép", "könyv", "ad", "ő", "ű", "é", "tár", "el"};
  const auto word = [&](const std::vector<std::string>& syllables) {
    std::string w;
    for (int k = 0, n = 1 + static_cast<int>(random() % 4); k < n; ++k)
      w += syllables[random() % syllables.size()];
    return w;
  };
  for (int file = 0; file < kDictionaryFiles; ++file) {
    std::vector<std::string> lines;
    const int count = file % 7 == 3 ? 0 : static_cast<int>(random() % (file == 20 ? 100000 : 5000));
    for (int i = 0; i < count; ++i) {
      std::string line = word(de);
      if (random() % 3 == 0) line += " (e)";
      line += std::string(2 + random() % 12, ' ') + word(hu);
      if (random() % 2 == 0) line += " & " + word(hu);
      lines.push_back(line);
    }
    dictionary.Write(DictionaryFileName(file), lines);
  }
}

struct Outcome {
  int status;
  std::string out;
  bool operator==(const Outcome&) const = default;
};

Outcome Lookup(const std::filesystem::path& dir, const std::string& text, LookupOptions options,
               int threads, bool count = false) {
  options.threads = threads;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunLookupCommand(dir, text, count, out, err, false, options);
  Outcome outcome{status, ReadBack(out)};
  std::fclose(out);
  std::fclose(err);
  return outcome;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(LookupThreads, ManyThreadsPrintWhatOnePrints) {
  test_support::DictionaryDir dictionary;
  Generate(dictionary);
  const auto options = [](const char* flags, OutputFormat format) {
    LookupOptions o;
    o.format = format;
    for (const char* f = flags; *f != 0; ++f) {
      if (*f == 'i') o.match.ignore_case = true;
      if (*f == 'a') o.match.ignore_accents = true;
      if (*f == 'w') o.match.whole_word = true;
      if (*f == 'r') o.rank = true;
      if (*f == 'm') o.max = 777;
    }
    return o;
  };
  const struct {
    const char* query;
    const char* flags;
    OutputFormat format;
  } cases[] = {
      {"e", "", OutputFormat::kText},          {"e", "r", OutputFormat::kText},
      {"haus", "ia", OutputFormat::kJson},     {"ház", "rw", OutputFormat::kTsv},
      {"strasse", "iar", OutputFormat::kJson}, {" ", "m", OutputFormat::kText},
      {"e", "rm", OutputFormat::kText},        {"Kuckuck", "", OutputFormat::kText},
  };
  for (const auto& c : cases) {
    const LookupOptions o = options(c.flags, c.format);
    const Outcome one = Lookup(dictionary.dir(), c.query, o, 1);
    for (const int threads : {2, 8}) {
      EXPECT_TRUE(Lookup(dictionary.dir(), c.query, o, threads) == one)
          << c.query << " -" << c.flags << " on " << threads << " threads";
      EXPECT_EQ(Lookup(dictionary.dir(), c.query, o, threads, true),
                Lookup(dictionary.dir(), c.query, o, 1, true))
          << c.query << " -" << c.flags << " counted on " << threads << " threads";
    }
    if (o.rank && !o.max) {  // the same lines as in file order
      LookupOptions in_file_order = o;
      in_file_order.rank = false;
      EXPECT_EQ(SortedLines(one.out),
                SortedLines(Lookup(dictionary.dir(), c.query, in_file_order, 4).out))
          << c.query << " -" << c.flags;
    }
  }
  // Dense enough to hold back more than the ranking keeps in memory.
  EXPECT_GT(Lookup(dictionary.dir(), "e", options("r", OutputFormat::kText), 4).out.size(),
            3u * 1024 * 1024);
}

}  // namespace
}  // namespace szotar
