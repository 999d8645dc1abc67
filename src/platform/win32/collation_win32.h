#pragma once

#include "platform/collation.h"

namespace kelvora::platform::win32 {

// The user's locale's order, ignoring letter case.
class Win32Collation final : public Collation {
 public:
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override;
  std::string SortKey(std::u16string_view text) const override;
};

}  // namespace kelvora::platform::win32
