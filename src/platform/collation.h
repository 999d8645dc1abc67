#pragma once

#include <string>
#include <string_view>

namespace kelvora::platform {

// The order in which the system sorts text for the user, ignoring letter case.
class Collation {
 public:
  virtual ~Collation() = default;
  // Negative, zero or positive as a sorts before, with, or after b.
  virtual int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const = 0;
  // The text's sort key: comparing two keys byte by byte (as unsigned bytes) orders two texts
  // as CompareIgnoringCase does whenever that finds them different. Texts it finds equal may
  // still get different keys (characters it ignores can leave a mark in the key), but no key of
  // a text different from them sorts between theirs.
  virtual std::string SortKey(std::u16string_view text) const = 0;
};

}  // namespace kelvora::platform
