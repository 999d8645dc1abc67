#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvora::platform {

class DiskSpace {
 public:
  virtual ~DiskSpace() = default;
  // Free bytes available to the calling user (disk quotas included) on the drive whose root
  // is given ("C:\\"); an empty root asks about the current drive. Nothing when the system
  // cannot tell, for instance for a drive that does not exist.
  virtual std::optional<std::int64_t> FreeBytesAvailable(const std::u16string& root) const = 0;
};

}  // namespace kelvora::platform
