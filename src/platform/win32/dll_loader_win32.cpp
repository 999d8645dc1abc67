#include "platform/win32/dll_loader_win32.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_libraries.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

class Win32LoadedDll final : public LoadedDll {
 public:
  explicit Win32LoadedDll(UniqueLibrary module) : module_(std::move(module)) {}

  bool HasExport(const std::string& name) const override {
    return GetProcAddress(module_.Get(), name.c_str()) != nullptr;
  }

 private:
  UniqueLibrary module_;
};

// The loader runs the DLL's entry point inside an exception handler of its own: a fault there
// does not reach the caller but fails the load, with the fault's status turned into the
// thread's last error. Measured under Wine: an access violation gives ERROR_NOACCESS, a stack
// overflow ERROR_STACK_OVERFLOW, and any other exception its own code unchanged (0xC000001D,
// 0xE06D7363, ...), where Windows gives ERROR_MR_MID_NOT_FOUND for a status it has no error
// for. An entry point that merely reports failure (ERROR_DLL_INIT_FAILED) raised nothing: that
// DLL just cannot be loaded, like one that is missing, not a DLL, of another machine type or
// short of a library it needs, all Win32 errors below 0x10000 and none of these.
bool IsInitialisationFault(std::uint32_t error) {
  switch (error) {
    case ERROR_NOACCESS:
    case ERROR_STACK_OVERFLOW:
    case ERROR_MR_MID_NOT_FOUND:
      return true;
    default:
      return error > 0xFFFF;
  }
}

}  // namespace

std::unique_ptr<LoadedDll> Win32DllLoader::Load(const std::u16string& fullPath) {
  // Its own imports come from the system folder, never from the payload folder beside setup.
  UniqueLibrary module = LoadLibraryAtPath(Wide(fullPath));
  if (module) return std::make_unique<Win32LoadedDll>(std::move(module));
  const DWORD error = GetLastError();
  if (IsInitialisationFault(error)) RaiseOsError(error);
  return nullptr;
}

}  // namespace kelvora::platform::win32
