/*
 * Declares the Win32 form of the free-space query; it keeps no state.
 */
#pragma once

#include "platform/disk_space.h"

namespace kelvora::platform::win32 {

class Win32DiskSpace final : public DiskSpace {
 public:
  std::optional<std::int64_t> FreeBytesAvailable(const std::u16string& root) const override;
};

}  // namespace kelvora::platform::win32
