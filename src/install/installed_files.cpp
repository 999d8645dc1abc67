/*
 * Texts stay in the order added while a second vector holds their sorted order, so a middle
 * insertion shifts only indexes. Add and IndexOf both make a sort key and let Find bisect by it.
 * Entries copies the texts out through the sorted indexes.
 */
#include "install/installed_files.h"

#include <algorithm>
#include <iterator>

namespace kelvora::install {

InstalledFiles::Place InstalledFiles::Find(const std::u16string& entry,
                                           const std::string& key) const {
  const auto first = std::lower_bound(
      sorted_.begin(), sorted_.end(), key,
      [this](std::size_t held, const std::string& wanted) { return held_[held].key < wanted; });
  Place place{static_cast<std::size_t>(std::distance(sorted_.begin(), first)), std::nullopt};
  // Entries equal to this one sit next to each other around its key's place, so one of the two
  // neighbours is equal when any held entry is.
  for (const std::size_t candidate : {place.at, place.at - 1}) {
    // At place 0, place.at - 1 wraps to the largest size_t, so this one bound rejects it as well
    // as a place past the end.
    if (candidate < sorted_.size() &&
        collation_.CompareIgnoringCase(At(candidate).text, entry) == 0) {
      place.equal = candidate;
      break;
    }
  }
  return place;
}

bool InstalledFiles::Add(const std::u16string& entry) {
  std::string key = collation_.SortKey(entry);
  const Place place = Find(entry, key);
  if (place.equal) return false;
  held_.push_back({entry, std::move(key)});
  // The new text is already last in held_, hence size() - 1: adding b, then a, leaves sorted_ as
  // {1, 0}.
  sorted_.insert(sorted_.begin() + static_cast<std::ptrdiff_t>(place.at), held_.size() - 1);
  return true;
}

// The position is in sorted order; a later Add that lands at or before it shifts it by one.
std::optional<std::size_t> InstalledFiles::IndexOf(const std::u16string& entry) const {
  return Find(entry, collation_.SortKey(entry)).equal;
}

std::vector<std::u16string> InstalledFiles::Entries() const {
  std::vector<std::u16string> entries;
  entries.reserve(sorted_.size());
  for (const std::size_t held : sorted_) entries.push_back(held_[held].text);
  return entries;
}

}  // namespace kelvora::install
