// What an import tells the user: every error at once, the first warnings
// with their places, a count of each kind of warning, and a last line with
// the entries written, left out and warned about.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace szotar::import {

enum class WarningKind { kLeftOut, kTransliterated, kLongLine, kRepeat, kNoTranslation };
inline constexpr std::size_t kWarningKinds = 5;
// Warnings shown one by one; the rest are only counted.
inline constexpr std::size_t kWarningsShown = 20;

// Where a warning is in the sources, to show them in the sources' order.
struct WarningOrder {
  std::uint32_t source = 0;
  std::uint64_t line = 0;
  int column = 0;
  auto operator<=>(const WarningOrder&) const = default;
};

class ImportReport {
 public:
  ImportReport(std::ostream& out, std::ostream& err, bool quiet)
      : out_(out), err_(err), quiet_(quiet) {}

  // `where` and `message` may hold outside text: they are made printable.
  void Error(const std::string& where, const std::string& message);
  std::size_t errors() const { return errors_; }

  // `describe` gives the message; it is only asked for the warnings that
  // may be shown. The lines left out are shown first, in the order of
  // their `place`, then the other warnings as they came.
  template <typename Describe>
  void Warn(WarningKind kind, const std::string& where, Describe&& describe,
            WarningOrder place = {}) {
    ++counts_[static_cast<std::size_t>(kind)];
    if (!quiet_ && Wanted(kind, place)) Keep({place, kind, where, describe()});
  }
  std::size_t Count(WarningKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }

  // Writes the warnings kept to be shown; once.
  void ShowWarnings();

  // The warnings, their counts and the last line: the entries written to
  // `target`.
  void Finish(std::size_t entries, const std::string& target);

 private:
  struct Kept {
    WarningOrder place;
    WarningKind kind;
    std::string where, message;
  };
  bool Wanted(WarningKind kind, const WarningOrder& place) const;
  void Keep(Kept warning);

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_;
  std::size_t errors_ = 0;
  std::array<std::size_t, kWarningKinds> counts_{};
  std::vector<Kept> left_out_, others_;  // at most kWarningsShown each
};

}  // namespace szotar::import
