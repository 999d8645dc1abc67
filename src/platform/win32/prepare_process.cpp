#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace kelvora::platform::win32 {

void PrepareProcess() {
  // Libraries load from the system folder first, never from the payload folder beside the
  // program, which carries redistributable copies of system libraries.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
  SetDllDirectoryW(L"");
}

std::u16string ProcessCommandLine() { return FromWide(GetCommandLineW()); }

}  // namespace kelvora::platform::win32
