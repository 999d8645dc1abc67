#include "install/installed_files.h"

namespace kelvora::install {

std::size_t InstalledFiles::LowerBound(const std::u16string& entry) const {
  std::size_t low = 0;
  std::size_t high = entries_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (collation_.CompareIgnoringCase(entries_[middle], entry) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool InstalledFiles::Add(const std::u16string& entry) {
  const std::size_t at = LowerBound(entry);
  if (at < entries_.size() && collation_.CompareIgnoringCase(entries_[at], entry) == 0) {
    return false;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
  return true;
}

std::optional<std::size_t> InstalledFiles::IndexOf(const std::u16string& entry) const {
  const std::size_t at = LowerBound(entry);
  if (at < entries_.size() && collation_.CompareIgnoringCase(entries_[at], entry) == 0) return at;
  return std::nullopt;
}

}  // namespace kelvora::install
