#include "platform/win32/folder_dialog_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include "platform/win32/gui/message_loop.h"
#include "platform/win32/item_id_list.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

static_assert(bif::kReturnOnlyFileSystemFolders == BIF_RETURNONLYFSDIRS &&
              bif::kNewDialogStyle == BIF_NEWDIALOGSTYLE &&
              bif::kNoNewFolderButton == BIF_NONEWFOLDERBUTTON);

namespace {

// The system's critical-error boxes (a drive without a medium) stay away while the object
// lives; the process's previous error mode comes back afterwards. The previous mode is what
// SetErrorMode answers (GetErrorMode came only with Windows Vista): it is set twice.
class CriticalErrorBoxesOff {
 public:
  CriticalErrorBoxesOff() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {
    SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);
  }
  ~CriticalErrorBoxesOff() { SetErrorMode(previous_); }
  CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
  CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

 private:
  UINT previous_;
};

// Puts the dialog in the middle of the work area of the monitor nearest to its owner.
void CentreOnOwnersMonitor(HWND dialog, HWND owner) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT rect = {};
  if (!GetWindowRect(dialog, &rect)) return;
  const RECT& work = monitor.rcWork;
  const int left = work.left + (work.right - work.left - (rect.right - rect.left)) / 2;
  const int top = work.top + (work.bottom - work.top - (rect.bottom - rect.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK OnBrowseEvent(HWND dialog, UINT message, LPARAM, LPARAM owner) {
  if (message == BFFM_INITIALIZED) CentreOnOwnersMonitor(dialog, reinterpret_cast<HWND>(owner));
  return 0;
}

}  // namespace

std::optional<std::u16string> Win32FolderDialog::ChooseFolder(const FolderDialogRequest& request) {
  const HWND owner = ToHwnd(request.owner);
  const std::wstring title = Wide(request.title);
  wchar_t displayName[MAX_PATH + 1] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;  // the desktop: the whole shell namespace
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = request.flags;
  info.lpfn = OnBrowseEvent;
  info.lParam = reinterpret_cast<LPARAM>(owner);

  UniqueItemIdList chosen;
  {
    const CriticalErrorBoxesOff quietDrives;
    // The dialog disables its owner itself; the program's other windows are disabled here.
    const forms::ThreadWindowsDisabled others(owner);
    chosen.Reset(SHBrowseForFolderW(&info));
  }
  if (!chosen) return std::nullopt;
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetPathFromIDListW(chosen.Get(), path)) return std::nullopt;
  return FromWide(path);
}

}  // namespace kelvora::platform::win32
