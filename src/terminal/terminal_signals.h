// Giving the terminal back on every way out, and the signals that concern
// a program holding it. The handlers only do what is safe in a handler:
// write a prepared byte string, restore the saved termios, wake the main
// loop through a self-pipe, re-raise.
//
// One terminal is held at a time (the program has one).
#pragma once

#include <termios.h>

#include <string_view>

namespace szotar::terminal_signals {

// Prepares the way back (the terminal's fd with its settings before raw
// mode, the fd the screen is written to, the bytes that undo ours) and
// installs the handlers, atexit and std::terminate hooks:
// - INT (Ctrl-Break from outside), WINCH and CONT wake the main loop;
// - TSTP gives the terminal back and stops; on continuing, the loop is woken;
// - TERM, HUP, QUIT, PIPE and the crash signals give the terminal back and
//   re-raise the signal with the action it had before.
// A signal the program inherited as ignored stays ignored.
void Install(int tty_fd, int out_fd, const termios& saved, std::string_view leave_sequence);

// The terminal was asked to take the size set_columns x set_rows: the next
// GiveBack also writes old_size_sequence, if the terminal still has that
// size (once; a later call replaces it).
void GiveSizeBack(int set_columns, int set_rows, std::string_view old_size_sequence);

// The terminal is in raw mode and shows our screen: give it back on the way out.
void MarkTaken();
bool Taken();

// Writes the leave sequence and restores the saved settings, once
// (async-signal-safe; does nothing when the terminal is not taken).
void GiveBack();

// Puts back the signal actions and the terminate handler found by Install
// and closes the self-pipe.
void Uninstall();

// The self-pipe's read end: readable when a handler has something to say.
int WakeFd();

struct Events {
  bool resized = false;    // SIGWINCH
  bool continued = false;  // SIGCONT (after a stop)
  int interrupts = 0;      // SIGINT
};
// What the handlers reported since the last call (drains the self-pipe).
Events TakeEvents();

}  // namespace szotar::terminal_signals
