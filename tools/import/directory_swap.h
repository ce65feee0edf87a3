// Puts a new dictionary in place all at once: the 52 files are written
// into a fresh folder beside the dictionary's (DIR.new-PID-N), and that
// folder is exchanged with DIR in one rename (renameat2 RENAME_EXCHANGE).
// A run of szotar, or a kill at any moment, sees all the old files or all
// the new. The old folder stays as DIR.previous, one generation.
//
// The rest of DIR comes along: szin.txt is copied while the folder lock is
// held, which a colour save also takes, so a save is never lost; any other
// entry (szin.txt too when it is a link or no file) is moved over just
// before the exchange. A DIR that is a symbolic
// link stays one: the exchange happens beside the folder it points to.
//
// Where a file system cannot exchange two names, the old folder is renamed
// to DIR.previous and the new one to DIR: a kill between the two renames
// leaves no DIR (a run of szotar then reports the missing folder, never a
// mix), and --undo puts DIR.previous back.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "files/dictionary_lock.h"

namespace szotar::import {

// Where ReplaceDictionaryFiles stands; the tests act there.
enum class SwapStep { kFolderMade, kFileWritten, kCarried, kExchanged, kPreviousKept };
using SwapHook = std::function<void(SwapStep, int file)>;

// Writes `files` (the contents of a01.txt ... z02.txt) as the dictionary
// folder `target`, creating it when missing. The caller holds `lock`'s
// import part; the folder part is taken here for the exchange. Returns the
// reason on failure, when the dictionary is as it was.
std::optional<std::string> ReplaceDictionaryFiles(const std::filesystem::path& target,
                                                  const std::array<std::string, 52>& files,
                                                  DictionaryLock& lock,
                                                  const SwapHook& at_step = {});

// Exchanges `target` with its DIR.previous again, szin.txt and the other
// entries carried over as above. Returns the reason on failure.
std::optional<std::string> RestorePreviousDictionary(const std::filesystem::path& target,
                                                     DictionaryLock& lock);

// Removes what imports that died left beside `target`: a staging folder
// whose process is gone, that is the user's own and holds only dictionary
// files. The user's entries found in such a folder or in DIR.previous go
// back into DIR first. Returns a line for each such folder left alone
// because it holds something else.
std::vector<std::string> RemoveStaleStaging(const std::filesystem::path& target);

// From now on SIGTERM, SIGHUP and SIGINT remove the unfinished new folder
// of a ReplaceDictionaryFiles at work, then end the process as the signal
// does by default.
void RemoveUnfinishedFolderOnSignals();

}  // namespace szotar::import
