#include "platform/win32/process_list_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cwchar>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

using SnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);

struct ToolHelp {
  SnapshotFn createSnapshot = nullptr;
  WalkFn first = nullptr;
  WalkFn next = nullptr;
};

template <typename Fn>
Fn Lookup(HMODULE kernel, const char* name) {
  // Function pointers of unrelated types are converted through a generic one, as the system's
  // own examples do; the signatures are those of the documented exports.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, name)));
}

const ToolHelp& ToolHelpFunctions() {
  static const ToolHelp functions = [] {
    ToolHelp found;
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
      found.createSnapshot = Lookup<SnapshotFn>(kernel, "CreateToolhelp32Snapshot");
      found.first = Lookup<WalkFn>(kernel, "Process32FirstW");
      found.next = Lookup<WalkFn>(kernel, "Process32NextW");
    }
    return found;
  }();
  return functions;
}

}  // namespace

std::vector<std::u16string> Win32ProcessList::ExecutableNames() const {
  static_assert(sizeof(PROCESSENTRY32W) == 556 || sizeof(void*) == 8,
                "the 32-bit entry record is 556 bytes");
  std::vector<std::u16string> names;
  const ToolHelp& th = ToolHelpFunctions();
  if (th.createSnapshot == nullptr || th.first == nullptr || th.next == nullptr) return names;

  UniqueFileHandle snapshot(th.createSnapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return names;

  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = th.first(snapshot.Get(), &entry); more != FALSE;
       more = th.next(snapshot.Get(), &entry)) {
    names.push_back(FromWide(
        std::wstring_view(entry.szExeFile, wcsnlen(entry.szExeFile, std::size(entry.szExeFile)))));
  }
  return names;
}

}  // namespace kelvora::platform::win32
