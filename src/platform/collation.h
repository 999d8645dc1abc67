#pragma once

#include <string_view>

namespace kelvora::platform {

// The order in which the system sorts text for the user, ignoring letter case.
class Collation {
 public:
  virtual ~Collation() = default;
  // Negative, zero or positive as a sorts before, with, or after b.
  virtual int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const = 0;
};

}  // namespace kelvora::platform
