#include "platform/win32/shell_starter_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <utility>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

class Win32StartedProcess final : public StartedProcess {
 public:
  explicit Win32StartedProcess(UniqueHandle process) : process_(std::move(process)) {}

  bool HasEnded() const override {
    if (!process_) return true;
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process_.Get(), &exitCode)) return true;
    if (exitCode != STILL_ACTIVE) return true;
    // A program may end with the very code that means "still running"; its handle, signalled
    // once it has ended, tells the two apart.
    return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
  }

  void WaitForEndOrMessage() const override {
    if (!process_) return;
    const HANDLE handles[] = {process_.Get()};
    // Wakes for any input that arrived since the queue was last emptied (posted and sent
    // messages, timers, paint, input); the caller pumps them and asks again.
    MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
  }

 private:
  UniqueHandle process_;
};

}  // namespace

std::unique_ptr<StartedProcess> Win32ShellStarter::Start(WindowHandle owner,
                                                         const std::u16string& file,
                                                         const std::u16string& parameters,
                                                         const std::u16string& directory) {
  static_assert(sizeof(SHELLEXECUTEINFOW) == 60 || sizeof(void*) == 8,
                "the 32-bit launch record is 60 bytes");
  const std::wstring wideFile = Wide(file);
  const std::wstring wideParameters = Wide(parameters);
  const std::wstring wideDirectory = Wide(directory);
  // Every field not named stays zero: no verb (the default one), no class, no hot key.
  SHELLEXECUTEINFOW launch = {};
  launch.cbSize = sizeof(launch);
  launch.fMask = SEE_MASK_NOCLOSEPROCESS;
  launch.hwnd = ToHwnd(owner);
  launch.lpFile = wideFile.c_str();
  launch.lpParameters = wideParameters.c_str();
  // Handed on as given, enclosing quotes included: the shell then starts the program in this
  // process's current folder instead of failing (seen under Wine), and the programs started
  // here take their files by full path.
  launch.lpDirectory = wideDirectory.c_str();
  launch.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&launch)) return nullptr;
  // The shell may have handed the start to a running program and give back no process.
  return std::make_unique<Win32StartedProcess>(UniqueHandle(launch.hProcess));
}

}  // namespace kelvora::platform::win32
