#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shared_memory.h"
#include "platform/window_actions.h"
#include "platform/window_handle.h"

namespace kelvora::startup {

// The shared record of the copies started from one path: 8 bytes.
struct InstanceRecordLayout {
  static constexpr std::size_t kWindowHandleOffset = 0;   // window of the copy admitted last
  static constexpr std::size_t kInstanceCountOffset = 4;  // admitted copies still running
  static constexpr std::size_t kSize = 8;
};

// The program's own path with every backslash removed: D:\Setup\Setup.exe -> D:SetupSetup.exe.
std::u16string InstanceMappingName(std::u16string_view modulePath);

// Keeps a second copy started from the same path from opening a second wizard. Held for the
// whole life of the program; its exit step gives an admitted copy's place back.
class InstanceGuard {
 public:
  InstanceGuard(platform::SharedMemoryNames& names, platform::WindowActions& windows);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // False: this copy is admitted and counted. True: it must stop; when the existing record
  // could be opened, the window it names has been brought forward.
  bool CheckPreviousInstance(std::u16string_view modulePath, platform::WindowHandle window,
                             std::int32_t limit);

  // Whether a copy started from `modulePath` is admitted now; this copy is not counted.
  bool AnotherCopyAdmitted(std::u16string_view modulePath);

  // The exit step: runs once; later calls (and the destructor) do nothing.
  void Release();

  bool DecrementOnExit() const { return decrementOnExit_; }

 private:
  // Counts this copy when the record's count is below `limit`; answers whether it did.
  bool TryAdmit(platform::WindowHandle window, std::int32_t limit);

  platform::SharedMemoryNames& names_;
  platform::WindowActions& windows_;
  std::u16string mappingName_;
  std::unique_ptr<platform::SharedMemory> created_;
  std::unique_ptr<platform::SharedMemory> opened_;
  std::unique_ptr<platform::SharedView> view_;
  bool decrementOnExit_ = false;
};

}  // namespace kelvora::startup
