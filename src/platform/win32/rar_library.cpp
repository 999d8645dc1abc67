#include "platform/win32/rar_library.h"

#include <utility>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
  const FARPROC exported = GetProcAddress(module, name);
  // Through a plain function pointer: a direct cast between unrelated function types warns.
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(exported));
  return exported != nullptr;
}

}  // namespace

std::unique_ptr<UnrarLibrary> UnrarLibrary::Load(const std::u16string& name) {
  // The payload's own copy beside the program is the one meant; the program has taken its
  // folder out of the default search order, so the folder is named here explicitly.
  UniqueLibrary module(
      LoadLibraryExW(Wide(name).c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!module) return nullptr;
  UnrarFunctions f;
  const HMODULE m = module.Get();
  const bool complete = Resolve(m, "RARGetDllVersion", f.getDllVersion) &&
                        Resolve(m, "RAROpenArchiveEx", f.openArchiveEx) &&
                        Resolve(m, "RARSetCallback", f.setCallback) &&
                        Resolve(m, "RARReadHeaderEx", f.readHeaderEx) &&
                        Resolve(m, "RARProcessFileW", f.processFileW) &&
                        Resolve(m, "RARCloseArchive", f.closeArchive);
  if (!complete || f.getDllVersion() < unrar::kMinimumInterfaceVersion) return nullptr;
  return std::make_unique<UnrarLibrary>(std::move(module), f);
}

}  // namespace kelvora::platform::win32
