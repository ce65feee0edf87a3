// Measures the real terminal's output and its idle cost:
// - bytes and time per frame for a full redraw and for a one-cell change;
// - CPU time used while the terminal device waits 5 seconds for a key (on a
//   pseudo-terminal of its own), which should be nothing.
// usage: render_bench [SECONDS_TO_WAIT]
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "charset/charset.h"
#include "console/console.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_renderer.h"

namespace {

using namespace szotar;
using Clock = std::chrono::steady_clock;

// A screen like the program's: a frame, text in two colours, a shadow.
Grid TypicalScreen() {
  Grid grid;
  grid.fill(Cell{219, 0, 0, false});  // emptied areas: blocks in the background colour
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      Cell& cell = grid[CellIndex(column, row)];
      const bool edge = row == 1 || row == 24 || column == 1 || column == 80;
      cell = Cell{static_cast<std::uint8_t>(edge ? 205 : ' '), 10, 0, false};
      if (!edge && row % 2 == 0 && column > 4 && column < 70) {
        const std::string_view text = "geben: ad, nyújt, átad; sich geben: viselkedik"_cwi;
        cell.code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column) % text.size()]);
        cell.colour = column > 10 && column < 16 ? 15 : 10;
      }
    }
  }
  return grid;
}

// The worst case: every cell's colours differ from its neighbour's.
Grid ColourfulScreen() {
  Grid grid;
  for (int i = 0; i < kColumns * kRows; ++i)
    grid[i] = Cell{static_cast<std::uint8_t>(128 + i % 128), static_cast<std::uint8_t>(i % 16),
                   static_cast<std::uint8_t>((i / 3) % 8), i % 11 == 0};
  return grid;
}

template <typename Frame>
void Measure(const char* what, int frames, Frame frame) {
  std::size_t bytes = 0;
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) bytes += frame(i).size();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-44s %7zu bytes  %9.2f us per frame\n", what,
              bytes / static_cast<std::size_t>(frames), seconds * 1e6 / frames);
}

void MeasureRenderer(TerminalKind kind, const char* name) {
  std::printf("%s:\n", name);
  for (const auto& screen :
       {std::pair{"full redraw, a typical screen", TypicalScreen()},
        std::pair{"full redraw, every cell coloured apart", ColourfulScreen()}}) {
    TerminalRenderer renderer(kind);
    const Grid& full = screen.second;
    Measure(screen.first, 2000, [&](int) {
      renderer.Forget();
      return renderer.Frame(ScreenView{full, 10, 5, 0x0607}, 0);
    });
  }
  TerminalRenderer renderer(kind);
  Grid grid = TypicalScreen();
  renderer.Frame(ScreenView{grid, 10, 5, 0x0607}, 0);
  Measure("one-cell change", 200000, [&](int i) {
    grid[CellIndex(40, 12)].code = static_cast<std::uint8_t>(i % 2 ? 'x' : 'y');
    return renderer.Frame(ScreenView{grid, 10, 5, 0x0607}, 0);
  });
  Measure("nothing changed", 200000, [&](int) {
    return renderer.Frame(ScreenView{grid, 10, 5, 0x0607}, 0);
  });
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A child process with a pseudo-terminal as its controlling terminal reads
// one key through the terminal device; the key comes after `seconds`.
int MeasureWaiting(int seconds) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("posix_openpt");
    return 1;
  }
  const std::string slave = ptsname(master);
  int report[2];
  if (pipe(report) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
    if (tty < 0) _exit(2);
    std::string error;
    auto terminal = TerminalDevice::Open(&error);
    if (!terminal) _exit(3);
    Console console(*terminal);
    console.WriteText("waiting"_cwi);
    console.Present();
    const double cpu_before = CpuSeconds();
    const auto start = Clock::now();
    console.ReadKey();
    const double cpu = CpuSeconds() - cpu_before;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    terminal->Restore();
    const std::string line = std::to_string(cpu * 1000) + " " + std::to_string(wall * 1000);
    [[maybe_unused]] const auto written = write(report[1], line.data(), line.size());
    _exit(0);
  }
  close(report[1]);
  // Read what the child draws (so its writes never block), then type a key.
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  while (Clock::now() < deadline) {
    pollfd out{master, POLLIN, 0};
    if (poll(&out, 1, 50) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
  }
  [[maybe_unused]] const auto typed = write(master, "a", 1);
  std::string result;
  for (;;) {
    pollfd in[2] = {{report[0], POLLIN, 0}, {master, POLLIN, 0}};
    poll(in, 2, 1000);
    if ((in[1].revents & POLLIN) && read(master, buffer, sizeof buffer) < 0) break;
    if (in[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(report[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.append(buffer, static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  double cpu_ms = 0, wall_ms = 0;
  if (std::sscanf(result.c_str(), "%lf %lf", &cpu_ms, &wall_ms) != 2) {
    std::printf("waiting for a key: the child failed (status %d)\n", status);
    return 1;
  }
  std::printf("waiting %d s for a key: %.1f ms CPU in %.0f ms\n", seconds, cpu_ms, wall_ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  MeasureRenderer(TerminalKind::kAnsi, "16 colours");
  MeasureRenderer(TerminalKind::kTrueColour, "true colour");
  MeasureRenderer(TerminalKind::kLinuxConsole, "Linux console");
  return MeasureWaiting(seconds);
}
