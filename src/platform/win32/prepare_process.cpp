#include <windows.h>

#include "platform/win32/system_libraries.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace kelvora::platform::win32 {

void PrepareProcess() {
  // Libraries load from the system folder first, never from the payload folder beside the
  // program, which carries redistributable copies of system libraries. Windows before 8 has
  // the call only with update KB2533623, and XP and 2000 not at all: there the program loads
  // every library by its full path (system_libraries.h) and imports only known DLLs.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  if (const auto setDefault = LoadedFunction<SetDefaultDllDirectoriesFunction>(
          L"kernel32.dll", "SetDefaultDllDirectories")) {
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
  }
  // The current folder leaves the search order too (XP SP1 and later).
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);
  if (const auto setDirectory =
          LoadedFunction<SetDllDirectoryFunction>(L"kernel32.dll", "SetDllDirectoryW")) {
    setDirectory(L"");
  }
}

std::u16string ProcessCommandLine() { return FromWide(GetCommandLineW()); }

ProgramPath ProcessProgramPath() noexcept {
  try {
    // The full path may be longer than MAX_PATH; the buffer grows until it fits.
    std::wstring full(MAX_PATH + 1, L'\0');
    while (true) {
      const DWORD length =
          GetModuleFileNameW(nullptr, full.data(), static_cast<DWORD>(full.size()));
      if (length == 0) return {};
      if (length < full.size()) {
        full.resize(length);
        break;
      }
      full.resize(full.size() * 2);
    }
    std::wstring shortForm(full.size() + 1, L'\0');
    DWORD length =
        GetShortPathNameW(full.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
    if (length >= shortForm.size()) {
      shortForm.resize(length);
      length =
          GetShortPathNameW(full.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
    }
    shortForm.resize(length < shortForm.size() ? length : 0);
    return {.full = FromWide(full), .shortForm = FromWide(shortForm)};
  } catch (...) {
    // Out of memory: the command line is then read as if the program were not named in it.
    return {};
  }
}

}  // namespace kelvora::platform::win32
