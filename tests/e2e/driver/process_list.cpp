/*
 * Takes one snapshot of the system's processes and gathers the ids whose executable name matches;
 * IsProcessListed just asks whether any were found. A snapshot that cannot be taken gives the same
 * answer as no match.
 */
#include "driver/process_list.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include "platform/win32/scoped_handles.h"

namespace kelvora::e2e {

bool IsProcessListed(std::wstring_view executableName) {
  return !ListedProcessIds(executableName).empty();
}

std::vector<DWORD> ListedProcessIds(std::wstring_view executableName) {
  std::vector<DWORD> ids;
  const platform::win32::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (CompareStringOrdinal(entry.szExeFile, -1, executableName.data(),
                             static_cast<int>(executableName.size()), TRUE) == CSTR_EQUAL) {
      ids.push_back(entry.th32ProcessID);
    }
  }
  return ids;
}

}  // namespace kelvora::e2e
