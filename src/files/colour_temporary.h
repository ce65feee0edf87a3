// The temporary files beside szin.txt that hold a new colour file until it
// is put in place: ".szotar.PID.XXXXXX" (the writer's process and six
// random characters), a dot name no user's own file has; a copy such as
// szin.txt.backup is never taken for one.
// A writer holds a lock on its temporary while it writes, so that a
// start-up can tell one in use from one left by a program that was killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace szotar {

// A save takes milliseconds; a temporary this old is left over.
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

// Creates a new temporary in `dir` with `mode` (the umask applies as for
// any new file), never through a link, and locks it. Returns its descriptor
// and sets `path`, or -1 with errno set.
int CreateColourTemporary(const std::filesystem::path& dir, mode_t mode,
                          std::filesystem::path& path);

// Whether `name` is a temporary's; `pid` gets the writer's process.
bool IsColourTemporaryName(std::string_view name, std::optional<pid_t>* pid = nullptr);

// Removes the temporaries of `dir` that are left over: nobody holds their
// lock, and they are older than kStaleTemporaryAge or their writer's process
// is gone. Only this user's regular files holding at most a colour pair are
// removed; anything else is left alone, and failures are ignored.
void RemoveStaleColourTemporaries(const std::filesystem::path& dir);

}  // namespace szotar
