// The process's file descriptors: how many are open, and running a piece of
// code with none left free, so that every open in it fails (EMFILE).
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace szotar::test_support {

// The number of descriptors this process has open.
inline int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// The descriptor the next open would get: a descriptor limit of this
// leaves no free handle.
inline int LowestFreeDescriptor() {
  const int fd = ::dup(0);
  ::close(fd);
  return fd;
}

// Runs `work()` under a descriptor limit that leaves no free handle, puts the
// limit back, and returns what `work()` returned. It runs `work()` once
// before with the handles free: UndefinedBehaviorSanitizer checks a call
// on a polymorphic type through a pipe of its own the first time it meets
// the type, and must not find the handles gone then.
template <typename Work>
auto WithoutFreeHandle(Work work) {
  work();
  rlimit saved{};
  if (::getrlimit(RLIMIT_NOFILE, &saved) != 0) throw std::runtime_error("getrlimit failed");
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(LowestFreeDescriptor());
  if (::setrlimit(RLIMIT_NOFILE, &low) != 0) throw std::runtime_error("setrlimit failed");
  struct Restore {
    rlimit limit;
    ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{saved};
  return work();
}

}  // namespace szotar::test_support
