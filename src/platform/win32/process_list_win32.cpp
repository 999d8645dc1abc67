/*
 * Lists the executable names of running processes by walking a tool-help snapshot. Names come in
 * snapshot order, one per process, so a program running twice appears twice. A failed snapshot
 * gives an empty list, the same as missing functions do.
 */
#include "platform/win32/process_list_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cwchar>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_libraries.h"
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

// Resolved on the first call and kept for later ones.
const ToolHelp& ToolHelpFunctions() {
  static const ToolHelp functions = [] {
    ToolHelp found;
    found.createSnapshot = LoadedFunction<SnapshotFn>(L"kernel32.dll", "CreateToolhelp32Snapshot");
    found.first = LoadedFunction<WalkFn>(L"kernel32.dll", "Process32FirstW");
    found.next = LoadedFunction<WalkFn>(L"kernel32.dll", "Process32NextW");
    return found;
  }();
  return functions;
}

}  // namespace

std::vector<std::u16string> Win32ProcessList::ExecutableNames() const {
  // Nine 4-byte fields and 260 two-byte characters make 36 + 520 = 556; other packing would shift
  // the fields the system fills.
  static_assert(sizeof(PROCESSENTRY32W) == 556 || sizeof(void*) == 8,
                "the 32-bit entry record is 556 bytes");
  std::vector<std::u16string> names;
  const ToolHelp& th = ToolHelpFunctions();
  if (th.createSnapshot == nullptr || th.first == nullptr || th.next == nullptr) return names;

  UniqueFileHandle snapshot(th.createSnapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return names;

  PROCESSENTRY32W entry = {};
  // Must be set before the first call: Process32FirstW fails on a record without its size.
  entry.dwSize = sizeof(entry);
  for (BOOL more = th.first(snapshot.Get(), &entry); more != FALSE;
       more = th.next(snapshot.Get(), &entry)) {
    names.push_back(FromWide(
        std::wstring_view(entry.szExeFile, wcsnlen(entry.szExeFile, std::size(entry.szExeFile)))));
  }
  return names;
}

}  // namespace kelvora::platform::win32
