#include "platform/win32/rar_library.h"

#include <utility>

#include "platform/win32/system_libraries.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

template <typename Function>
bool Resolve(const UniqueLibrary& module, const char* name, Function& function) {
  function = LibraryFunction<Function>(module, name);
  return function != nullptr;
}

// The folder of the running program, with a trailing backslash; empty when it cannot be read.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::unique_ptr<UnrarLibrary> UnrarLibrary::Load(const std::u16string& name) {
  // The payload's own copy beside the program is the one meant, else the system's, each by its
  // full path: the library's own imports (all known DLLs) then come from the system folder
  // alone, never from the payload folder.
  std::wstring path = ProgramFolder() + Wide(name);
  if (!IsFile(path)) path = SystemFolderPath() + Wide(name);
  UniqueLibrary module = LoadLibraryAtPath(path);
  if (!module) return nullptr;
  UnrarFunctions f;
  const bool complete = Resolve(module, "RARGetDllVersion", f.getDllVersion) &&
                        Resolve(module, "RAROpenArchiveEx", f.openArchiveEx) &&
                        Resolve(module, "RARSetCallback", f.setCallback) &&
                        Resolve(module, "RARReadHeaderEx", f.readHeaderEx) &&
                        Resolve(module, "RARProcessFileW", f.processFileW) &&
                        Resolve(module, "RARCloseArchive", f.closeArchive);
  if (!complete || f.getDllVersion() < unrar::kMinimumInterfaceVersion) return nullptr;
  return std::make_unique<UnrarLibrary>(std::move(module), f);
}

}  // namespace kelvora::platform::win32
