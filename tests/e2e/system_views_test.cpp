// Where a 32-bit setup.exe puts the product, seen from both sides of a 64-bit Windows. A 32-bit
// process there sees "Program Files (x86)" as its program files folder, its system folder
// redirected to windows\syswow64, and the machine's Software and Software\Classes keys
// redirected to their WOW6432Node keys; a 64-bit program sees them under those names. The
// other scenarios of this level read the system as setup.exe sees it; this one also reads it
// as a 64-bit program does: the product's folder, the capture components, the uninstall entry,
// the maker's key and the servers' classes each in the 32-bit place and not in the 64-bit one.
// On a 32-bit Windows the same names hold them, without redirection.
//
// A 32-bit test program (the 32-bit level runs its end-to-end tests at setup.exe's width), each
// scenario on a fresh prefix (run_on_fresh_prefixes.sh).
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "installation_record.h"
#include "sample_payload.h"
#include "support/files.h"
#include "support/folders.h"
#include "system_state.h"
#include "unattended_run.h"

namespace kelvora::e2e {
namespace {

using test_support::Exists;
using test_support::PathKind;

constexpr Duration kInstallDeadline{180'000};

bool IsWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// Whether `key` exists under HKEY_LOCAL_MACHINE in the registry view `view` (KEY_WOW64_64KEY or
// KEY_WOW64_32KEY).
bool MachineKeyInView(const std::wstring& key, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &handle) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

// A path of the 64-bit side's system folder, with the redirection of this thread off while it is
// looked at.
bool ExistsInNativeSystemFolder(const std::wstring& name) {
  wchar_t windows[MAX_PATH] = {};
  EXPECT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0U);
  PVOID redirection = nullptr;
  EXPECT_TRUE(Wow64DisableWow64FsRedirection(&redirection));
  const bool exists = Exists(std::wstring(windows) + L"\\system32\\" + name);
  Wow64RevertWow64FsRedirection(redirection);
  return exists;
}

// The key a 32-bit process writes as `key` (under Software), as the 64-bit view names it.
std::wstring RedirectedKey(const std::wstring& key) {
  const std::wstring classes = L"Software\\Classes\\";
  if (key.starts_with(classes)) return classes + L"Wow6432Node\\" + key.substr(classes.size());
  return L"Software\\WOW6432Node\\" + key.substr(std::wstring(L"Software\\").size());
}

TEST(SystemViews, A32BitInstallationLandsInThe32BitPlacesOnly) {
  const PayloadCopy payload;
  const test_support::TempFolder logs(L"kelvora-logs");
  const std::wstring log = logs / L"install.log";
  CommandRun setup(
      L"\"" + payload.SetupExe() + L"\" /VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + log + L"\"",
      payload.Folder());
  ASSERT_TRUE(FollowToEnd(
      {&setup}, [] {}, kInstallDeadline))
      << "setup.exe did not end";
  ASSERT_EQ(setup.ExitCode(), std::optional<DWORD>(0));

  const bool wow64 = IsWow64();
  std::printf("[ FIGURE   ] a 32-bit process on %s Windows\n", wow64 ? "64-bit" : "32-bit");
  wchar_t windowsFolder[MAX_PATH] = {};
  ASSERT_NE(GetWindowsDirectoryW(windowsFolder, MAX_PATH), 0U);
  const std::wstring drive = std::wstring(windowsFolder).substr(0, 3);  // "C:\"

  // The product's folder.
  const std::wstring appName = SampleProductNames().appName;
  const std::wstring programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
  EXPECT_TRUE(SameText(programFiles, drive + (wow64 ? L"Program Files (x86)" : L"Program Files")))
      << Utf8(programFiles);
  EXPECT_TRUE(Exists(programFiles + L"\\" + appName + L"\\", PathKind::kFolder));
  if (wow64) {
    EXPECT_FALSE(Exists(drive + L"Program Files\\" + appName)) << "a folder in the 64-bit place";
  }

  // The capture components: in the system folder as the process names it, which is syswow64 on
  // 64-bit Windows; the 64-bit system folder keeps none of them.
  for (const std::wstring& name : CaptureComponentNames()) {
    EXPECT_TRUE(Exists(SystemFolder() + name)) << Utf8(name);
    if (wow64) {
      EXPECT_TRUE(Exists(std::wstring(windowsFolder) + L"\\syswow64\\" + name)) << Utf8(name);
      EXPECT_FALSE(ExistsInNativeSystemFolder(name)) << Utf8(name) << " in the 64-bit folder";
    }
  }

  // The records and the classes: under WOW6432Node in the 64-bit view, absent from its own keys.
  std::vector<std::wstring> keys = {SampleUninstallKey(), MakerKey()};
  for (const auto& [server, clsid] : SampleServers()) {
    keys.push_back(L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32");
  }
  for (const std::wstring& key : keys) {
    EXPECT_TRUE(MachineKeyExists(key)) << Utf8(key) << " as the 32-bit process sees it";
    if (wow64) {
      EXPECT_TRUE(MachineKeyInView(RedirectedKey(key), KEY_WOW64_64KEY))
          << Utf8(RedirectedKey(key)) << " in the 64-bit view";
      EXPECT_FALSE(MachineKeyInView(key, KEY_WOW64_64KEY)) << Utf8(key) << " in the 64-bit view";
    }
  }
}

}  // namespace
}  // namespace kelvora::e2e
