#include "platform/win32/system_libraries.h"

namespace kelvora::platform::win32 {

std::wstring SystemFolderPath() {
  const UINT needed = GetSystemDirectoryW(nullptr, 0);
  if (needed == 0) return {};
  std::wstring folder(needed, L'\0');
  const UINT length = GetSystemDirectoryW(folder.data(), needed);
  if (length == 0 || length >= needed) return {};
  folder.resize(length);
  if (folder.back() != L'\\') folder.push_back(L'\\');
  return folder;
}

bool LibrarySearchFlagsAvailable() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  static const bool available = LoadedFunction<SetDefaultDllDirectoriesFunction>(
                                    L"kernel32.dll", "SetDefaultDllDirectories") != nullptr;
  return available;
}

UniqueLibrary LoadSystemLibrary(const wchar_t* name) {
  if (LibrarySearchFlagsAvailable()) {
    return UniqueLibrary(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  }
  const std::wstring folder = SystemFolderPath();
  if (folder.empty()) return UniqueLibrary();
  // By its full path; its own imports are then looked for in its folder, the system's, first.
  return UniqueLibrary(
      LoadLibraryExW((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

UniqueLibrary LoadLibraryAtPath(const std::wstring& fullPath) {
  if (LibrarySearchFlagsAvailable()) {
    return UniqueLibrary(LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  }
  // Without the flags the library's own folder is searched first in place of the program's
  // (the payload folder): the capture servers' is the system folder, and unrar.dll imports
  // only known DLLs, which always come from the system folder (the import check of the built
  // files holds it to that).
  return UniqueLibrary(LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace kelvora::platform::win32
