// Times commands against each other: each round runs every command once,
// in turn, so that a change in the machine's load falls on all of them
// alike, and the medians of the rounds are printed. Then each command runs
// a few times more while its private memory (RssAnon: the heap, the stacks,
// the read buffers; not the mapped program and files) is sampled.
//
// Usage: bench_runs ROUNDS NAME OUTPUT COMMAND [NAME OUTPUT COMMAND]...
//   OUTPUT: null (standard output to /dev/null) or pipe (read and dropped
//   here, for programs that behave otherwise on /dev/null);
//   COMMAND: words as the shell splits them (quotes, no expansions); one
//   with a | runs through sh -c, and its memory is not sampled.
// Prints a line per command, TAB-separated: NAME, the medians of the wall,
// user and system time in ms, the largest peak RSS and the largest private
// memory seen, in KB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  bool pipe = false;
  std::string text;
  std::vector<std::string> words;
  std::vector<double> wall, user, sys;
  long peak_rss_kb = 0;
  long peak_private_kb = -1;
};

double Ms(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The largest RssAnon of the process until it ends, in KB.
long SamplePrivate(pid_t pid, const std::atomic<bool>& done) {
  long peak = 0;
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  while (!done.load()) {
    std::ifstream status(path);
    for (std::string line; std::getline(status, line);)
      if (line.rfind("RssAnon:", 0) == 0) peak = std::max(peak, std::atol(line.c_str() + 8));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return peak;
}

// Runs the command once; adds its times unless only sampling its memory.
void RunOnce(Command& command, bool sample) {
  std::vector<std::string> argv_words = command.words;
  if (command.text.find('|') != std::string::npos) argv_words = {"/bin/sh", "-c", command.text};
  std::vector<char*> argv;
  for (std::string& word : argv_words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_fds[2] = {-1, -1};
  if (command.pipe) {
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) std::exit(1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "bench_runs: cannot run %s\n", command.text.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::atomic<bool> done{false};
  std::thread sampler;
  long peak_private = 0;
  if (sample) sampler = std::thread([&] { peak_private = SamplePrivate(pid, done); });
  if (command.pipe) {
    ::close(pipe_fds[1]);
    static char sink[1 << 16];
    while (::read(pipe_fds[0], sink, sizeof sink) > 0) {
    }
    ::close(pipe_fds[0]);
  }
  int status = 0;
  rusage usage{};
  // The sampler reads /proc while the process lives: it is reaped after.
  siginfo_t info{};
  ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  const auto end = std::chrono::steady_clock::now();
  done = true;
  if (sampler.joinable()) sampler.join();
  ::wait4(pid, &status, 0, &usage);
  if (sample) {
    command.peak_private_kb = std::max(command.peak_private_kb, peak_private);
    return;
  }
  command.wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.user.push_back(Ms(usage.ru_utime));
  command.sys.push_back(Ms(usage.ru_stime));
  command.peak_rss_kb = std::max(command.peak_rss_kb, usage.ru_maxrss);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: bench_runs ROUNDS NAME null|pipe COMMAND...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i + 2 < argc; i += 3) {
    Command command;
    command.name = argv[i];
    command.pipe = std::string(argv[i + 1]) == "pipe";
    command.text = argv[i + 2];
    commands.push_back(command);
    if (command.text.find('|') != std::string::npos) continue;  // for sh -c
    commands.pop_back();
    wordexp_t words;
    if (wordexp(command.text.c_str(), &words, WRDE_NOCMD | WRDE_UNDEF) != 0) {
      std::fprintf(stderr, "bench_runs: cannot split %s\n", command.text.c_str());
      return 2;
    }
    for (std::size_t w = 0; w < words.we_wordc; ++w) command.words.emplace_back(words.we_wordv[w]);
    wordfree(&words);
    commands.push_back(std::move(command));
  }
  for (Command& command : commands) RunOnce(command, false);  // warm-up
  for (Command& command : commands) command.wall.clear(), command.user.clear(), command.sys.clear();
  for (int round = 0; round < rounds; ++round)
    for (Command& command : commands) RunOnce(command, false);
  for (Command& command : commands)
    if (command.text.find('|') == std::string::npos)
      for (int i = 0; i < 3; ++i) RunOnce(command, true);
  for (const Command& command : commands)
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%ld\t%ld\n", command.name.c_str(), Median(command.wall),
                Median(command.user), Median(command.sys), command.peak_rss_kb,
                command.peak_private_kb);
  return 0;
}
