// What an import tells the user: every error at once, the first warnings
// with their places, a count of each kind of warning, and a last line with
// the entries written, left out and warned about.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace szotar::import {

enum class WarningKind { kLeftOut, kTransliterated, kLongLine, kRepeat, kNoTranslation };
inline constexpr std::size_t kWarningKinds = 5;
// Warnings shown one by one; the rest are only counted.
inline constexpr std::size_t kWarningsShown = 20;

class ImportReport {
 public:
  ImportReport(std::ostream& out, std::ostream& err, bool quiet)
      : out_(out), err_(err), quiet_(quiet) {}

  // `where` and `message` may hold outside text: they are made printable.
  void Error(const std::string& where, const std::string& message);
  std::size_t errors() const { return errors_; }

  // `describe` gives the message; it is only asked for the warnings shown.
  template <typename Describe>
  void Warn(WarningKind kind, const std::string& where, Describe&& describe) {
    ++counts_[static_cast<std::size_t>(kind)];
    if (quiet_ || ++shown_ > kWarningsShown) return;
    Show(kind, where, describe());
  }
  std::size_t Count(WarningKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }

  // The counts of the warnings and the last line: the entries written to
  // `target`.
  void Finish(std::size_t entries, const std::string& target);

 private:
  void Show(WarningKind kind, const std::string& where, const std::string& message);

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_;
  std::size_t errors_ = 0, shown_ = 0;
  std::array<std::size_t, kWarningKinds> counts_{};
};

}  // namespace szotar::import
