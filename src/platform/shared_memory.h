#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvora::platform {

// A process's view of a named shared record; unmapped when the object goes.
class SharedView {
 public:
  virtual ~SharedView() = default;
  virtual std::int32_t ReadInt32(std::size_t offset) const = 0;
  virtual void WriteInt32(std::size_t offset, std::int32_t value) = 0;
  // Writes `desired` when the value at `offset` is `expected`, as one step that no other
  // process's change can come between; answers the value found there (`expected` when written).
  virtual std::int32_t CompareExchangeInt32(std::size_t offset, std::int32_t expected,
                                            std::int32_t desired) = 0;
};

// A named block of shared memory backed by the paging file; the name is closed when the
// object goes, and the block disappears with the last process that holds it open.
class SharedMemory {
 public:
  virtual ~SharedMemory() = default;
  // Maps a read-write view of the first `size` bytes; raises OsError when it cannot.
  virtual std::unique_ptr<SharedView> MapView(std::size_t size) = 0;
};

struct CreatedSharedMemory {
  std::unique_ptr<SharedMemory> memory;
  bool alreadyExisted = false;
};

class SharedMemoryNames {
 public:
  virtual ~SharedMemoryNames() = default;
  // Creates the block of `size` bytes, or finds it when the name exists; raises OsError when
  // neither can be done.
  virtual CreatedSharedMemory Create(const std::u16string& name, std::size_t size) = 0;
  // Opens an existing block with full access; null when that fails.
  virtual std::unique_ptr<SharedMemory> OpenExisting(const std::u16string& name) = 0;
};

}  // namespace kelvora::platform
