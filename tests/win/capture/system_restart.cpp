/*
 * Reads the system's pending file operations from the registry and runs Wine's wineboot to carry
 * them out. The reader splits the stored multi-string into pairs of old and new name and keeps the
 * pairs without a new name. Nothing is cached, so a call made after the restart shows what is
 * left. Both functions report trouble as gtest failures and therefore belong inside a running
 * test.
 */
#include "capture/system_restart.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>

#include "platform/win32/scoped_handles.h"

#include "support/child_process.h"

namespace kelvora::capture_test {
namespace {

constexpr wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = platform::win32::Scoped<HKEY, RegistryKeyTraits>;

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

}  // namespace

std::vector<std::wstring> PendingDeletions() {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &raw) !=
      ERROR_SUCCESS) {
    ADD_FAILURE() << "the session manager's key cannot be opened";
    return {};
  }
  const UniqueRegistryKey key(raw);
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Get(), kPendingValue, nullptr, &type, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return {};  // nothing pending
  }
  // One extra zero keeps the last string terminated even if the stored data is not.
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  EXPECT_EQ(RegQueryValueExW(key.Get(), kPendingValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
  // Pairs of strings: the file, then its new name, empty for a deletion.
  std::vector<std::wstring> strings;
  for (std::size_t at = 0; at < bytes / sizeof(wchar_t);) {
    const std::wstring one(data.c_str() + at);
    strings.push_back(one);
    at += one.size() + 1;
  }
  std::vector<std::wstring> deletions;
  // The list's closing empty string has no partner, so the bound i + 1 drops it.
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (!strings[i + 1].empty()) continue;
    std::wstring path = strings[i];
    if (path.starts_with(L"\\??\\")) path.erase(0, 4);
    deletions.push_back(Upper(path));
  }
  return deletions;
}

// A failed ASSERT leaves only this function; the calling test goes on.
void RestartWindows() {
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0U);
  const test_support::ChildProcess wineboot(std::wstring(system) + L"\\wineboot.exe", {L"-r"});
  ASSERT_EQ(wineboot.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace kelvora::capture_test
