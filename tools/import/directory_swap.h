// Puts a new set of dictionary files in place: they are written into a
// fresh directory beside the dictionary's, then each takes its old file's
// place in one rename. Nothing else in the dictionary's directory is touched:
// szin.txt, which the program may rewrite at any moment, stays the user's.
// A dictionary directory that is a symbolic link stays one: the files go
// where it points. On any failure the old files are put back.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace szotar::import {

// Writes `files` (the contents of a01.txt ... z02.txt) into `target`,
// creating it when missing. Staging directories left by imports that died
// are removed first. `before_swap` runs when the new files are written and
// the old ones not yet replaced, `after_each_swap` when file N has taken
// its place (the tests act there). Returns the reason on failure; an
// exception thrown while the files are swapped (by `after_each_swap`) comes
// through after the old files are put back.
std::optional<std::string> ReplaceDictionaryFiles(
    const std::filesystem::path& target, const std::array<std::string, 52>& files,
    const std::function<void()>& before_swap = {},
    const std::function<void(int)>& after_each_swap = {});

// The directory the dictionary's files are in: `target`, or where it points
// when it is a symbolic link.
std::filesystem::path ResolvedDictionaryDirectory(const std::filesystem::path& target);

}  // namespace szotar::import
