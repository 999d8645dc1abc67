#pragma once

#include "platform/shared_memory.h"

namespace kelvora::platform::win32 {

// Named file mappings backed by the paging file, in the session's local namespace.
class Win32SharedMemoryNames final : public SharedMemoryNames {
 public:
  CreatedSharedMemory Create(const std::u16string& name, std::size_t size) override;
  std::unique_ptr<SharedMemory> OpenExisting(const std::u16string& name) override;
};

}  // namespace kelvora::platform::win32
