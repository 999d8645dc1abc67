#pragma once

#include <memory>

#include "platform/archive.h"

namespace kelvora::platform::win32 {

// Archive components over the UnRAR library. Each loads the library under the settings' name
// on its first call (from the program's folder, else the system folder) and keeps it loaded
// while it lives.
class Win32ArchiveFactory final : public ArchiveFactory {
 public:
  std::unique_ptr<Archive> Create(const ArchiveSettings& settings, ArchiveEvents& events) override;
};

}  // namespace kelvora::platform::win32
