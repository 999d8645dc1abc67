#include "platform/win32/program_launcher_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

void Win32ProgramLauncher::StartDetached(const std::u16string& commandLine) {
  // WinExec takes the command line in the ANSI code page; a path with characters the code
  // page lacks simply fails to start, which is not reported.
  WinExec(ToAnsi(commandLine).c_str(), SW_SHOW);
}

void Win32ProgramLauncher::ShellOpen(WindowHandle owner, const std::u16string& target) {
  ShellExecuteW(ToHwnd(owner), L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace kelvora::platform::win32
