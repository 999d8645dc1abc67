#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/collation.h"

namespace kelvora::install {

// The list of everything the installation put on the computer ("/" + file path, "\\" + folder
// path): kept sorted without regard to letter case, without duplicates; adding an entry that
// is already there (in any letter case) is silently ignored and keeps the first spelling.
class InstalledFiles {
 public:
  explicit InstalledFiles(const platform::Collation& collation) : collation_(collation) {}

  // True when the entry was new.
  bool Add(const std::u16string& entry);
  std::optional<std::size_t> IndexOf(const std::u16string& entry) const;
  std::size_t Count() const { return entries_.size(); }
  const std::vector<std::u16string>& Entries() const { return entries_; }

 private:
  // The first position whose entry does not sort before `entry` (bisection).
  std::size_t LowerBound(const std::u16string& entry) const;

  const platform::Collation& collation_;
  std::vector<std::u16string> entries_;
};

}  // namespace kelvora::install
