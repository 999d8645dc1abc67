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
//
// An extraction looks entries up several times per unpacked block, so the bisection runs over
// each entry's sort key, made once when it is added; equality is still the collation's own
// comparison, asked of the neighbours where the entry would go.
class InstalledFiles {
 public:
  explicit InstalledFiles(const platform::Collation& collation) : collation_(collation) {}

  // True when the entry was new.
  bool Add(const std::u16string& entry);
  std::optional<std::size_t> IndexOf(const std::u16string& entry) const;
  std::size_t Count() const { return sorted_.size(); }
  // The entries in the list's order.
  std::vector<std::u16string> Entries() const;

 private:
  struct Held {
    std::u16string text;
    std::string key;
  };
  // Where an entry with this key would go, and the position of an entry equal to the text
  // when the list holds one.
  struct Place {
    std::size_t at = 0;
    std::optional<std::size_t> equal;
  };
  Place Find(const std::u16string& entry, const std::string& key) const;
  const Held& At(std::size_t position) const { return held_[sorted_[position]]; }

  const platform::Collation& collation_;
  std::vector<Held> held_;           // in the order added
  std::vector<std::size_t> sorted_;  // positions in held_, in the list's order
};

}  // namespace kelvora::install
