#pragma once

// Libraries and functions of the system, found where the system keeps them and nowhere else.
// setup.exe usually runs from a download folder, or from a folder a package manager unpacked,
// where anybody may have put a DLL with a system library's name; it runs elevated. So:
// - Only Windows' known DLLs are imported statically (the loader always takes those from the
//   system folder); any other library is loaded here, by its full path in the system folder.
// - Whatever is newer than the oldest Windows a program starts on is looked up at run time, so
//   the loader never refuses the program before it can say what it needs.
#include <windows.h>

#include <string>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

// The system folder as this process sees it (SysWOW64 for a 32-bit program on 64-bit
// Windows), with a trailing backslash; empty when the system cannot tell.
std::wstring SystemFolderPath();

// Whether LoadLibraryExW understands the LOAD_LIBRARY_SEARCH_ flags: Windows 8 and later, and
// Vista and 7 with update KB2533623 (where SetDefaultDllDirectories came with them).
bool LibrarySearchFlagsAvailable();

// The system library `name` ("shcore.dll") from the system folder alone, its own imports too;
// nothing when it is not there.
UniqueLibrary LoadSystemLibrary(const wchar_t* name);

// The library at `fullPath` with its imports from the system folder alone, where the system
// can be told so, else from the library's own folder and then the system folder, never from
// the program's; nothing when it cannot be loaded (GetLastError tells why).
UniqueLibrary LoadLibraryAtPath(const std::wstring& fullPath);

// The function `name` of a library the process has loaded already (kernel32.dll, user32.dll),
// as the function type F; nothing when this Windows lacks it.
template <typename F>
F LoadedFunction(const wchar_t* module, const char* name) {
  const HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  // Through a plain function pointer: a direct cast between unrelated function types warns.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

// The function `name` of a library that stays loaded once found (`library` keeps it).
template <typename F>
F LibraryFunction(const UniqueLibrary& library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library.Get(), name)));
}

}  // namespace kelvora::platform::win32
