// A small program over the real terminal device, driven from tmux by the
// terminal_*_test.sh scripts: it draws a known screen, then logs every key
// it reads to LOGFILE, one per line ("K13" a code, "X59" an extended key).
// Some keys make it do something the scripts check:
//   q  end normally          d  Delay(1000), logging before and after
//   h  hide the cursor       b  block cursor     u  underline cursor
//   m  cursor to (40,12)     g  bell
//   s  raise SIGSEGV         x  throw an exception nobody catches
//   e  std::exit(3)
// usage: terminal_probe LOGFILE [--break-check]
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "charset/charset.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "terminal/terminal_device.h"

namespace {

using namespace szotar;

FILE* g_log = nullptr;

void Log(const std::string& line) {
  std::fprintf(g_log, "%s\n", line.c_str());
  std::fflush(g_log);
}

void Text(Console& console, int column, int row, int colour, int background, std::string_view cwi) {
  console.MoveCursor(column, row);
  console.SetTextColour(colour);
  console.SetBackground(background);
  console.WriteText(cwi);
}

void DrawScreen(Console& console) {
  console.SetTextColour(14);
  console.SetBackground(1);
  console.ClearScreen();
  Text(console, 1, 1, 15, 1, "Próba ő Ű ß"_cwi);
  Text(console, 1, 2, 4, 7, "PIROS"_cwi);
  Text(console, 1, 3, 137, 0, "VILLOG"_cwi);
  Text(console, 1, 4, 10, 0, "╔═╗║█"_cwi);
  Text(console, 1, 5, 7, 0, "Kész"_cwi);
  // Writing into (80,25) would scroll the console; this text reaches that
  // cell by an InsertLine from row 24.
  Text(console, 72, 24, 12, 0, "utolsó->Z"_cwi);
  console.MoveCursor(1, 24);
  console.InsertLine();
  console.MoveCursor(10, 6);
}

void ShowLastKey(Console& console, const std::string& key) {
  Text(console, 1, 8, 11, 1, "Utolsó: "_cwi);
  console.WriteText(key + "      ");
  console.MoveCursor(10, 6);
}

int Run(Console& console) {
  DrawScreen(console);
  console.Present();
  Log("READY " + std::to_string(getpid()));
  for (;;) {
    const std::uint8_t code = console.ReadKey();
    const std::string key =
        code == 0 ? "X" + std::to_string(console.ReadKey()) : "K" + std::to_string(code);
    Log(key);
    ShowLastKey(console, key);
    switch (code) {
      case 'q':
        return 0;
      case 'd':
        Log("DELAYING");
        console.Delay(1000);
        Log("AWAKE");
        break;
      case 'h':
        console.SetCursorShape(kHiddenCursor);
        break;
      case 'b':
        console.SetCursorShape(0x0007);
        break;
      case 'u':
        console.SetCursorShape(kUnderlineCursor);
        break;
      case 'm':
        console.MoveCursor(40, 12);
        break;
      case 'g':
        console.WriteChar(7);
        break;
      case 's':
        console.Present();
        std::raise(SIGSEGV);
        break;
      case 'x':
        console.Present();
        throw std::runtime_error("probe: uncaught on purpose");
      case 'e':
        console.Present();
        std::exit(3);
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_probe LOGFILE [--break-check]\n");
    return 2;
  }
  g_log = std::fopen(argv[1], "a");
  if (!g_log) {
    std::perror(argv[1]);
    return 2;
  }
  std::string error;
  auto terminal = TerminalDevice::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
    Log("NO TERMINAL");
    return 1;
  }
  Console console(*terminal);
  console.SetBreakCheck(argc > 2 && std::strcmp(argv[2], "--break-check") == 0);
  int status = 0;
  try {
    status = Run(console);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  console.Present();
  terminal->Restore();
  Log("END " + std::to_string(status));
  return status;
}
