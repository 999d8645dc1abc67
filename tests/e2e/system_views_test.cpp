// Where a 32-bit setup.exe puts the product, seen from both sides of a 64-bit Windows. A 32-bit
// process there sees "Program Files (x86)" as its program files folder, its system folder
// redirected to windows\syswow64, and the machine's Software and Software\Classes keys
// redirected to their WOW6432Node keys; a 64-bit program sees them under those names. The
// other scenarios of this level read the system as setup.exe sees it; this one also reads it
// as a 64-bit program does: the product's folder, the capture components, the uninstall entry,
// the maker's key and the servers' classes each in the 32-bit place and not in the 64-bit one.
// On a 32-bit Windows the same names hold them, without redirection.
//
// OneProduct: the same product whichever width installed it. With the product installed by the
// x86_64 setup.exe the i686 one holds its welcome page with the already-installed message and an
// unattended run of it ends with 1638, and the other way round; the uninstaller of either width
// removes the records of its own installation, never the other width's. These need the x86_64
// payload (KELVORA_X86_64_PAYLOAD_DIR, the win64 build's) and 64-bit Windows.
//
// A 32-bit test program (the 32-bit level runs its end-to-end tests at setup.exe's width), each
// scenario on a fresh prefix (run_on_fresh_prefixes.sh).
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "held_at_welcome.h"
#include "installation_record.h"
#include "installation_walk.h"
#include "registry_views.h"
#include "sample_payload.h"
#include "support/files.h"
#include "support/folders.h"
#include "system_state.h"
#include "unattended_run.h"

namespace kelvora::e2e {
namespace {

using test_support::Exists;
using test_support::PathKind;

bool IsWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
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
      {&setup}, [] {}, kUnattendedRunDeadline))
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

// --- One product, whichever width installed it ------------------------------------------------

constexpr DWORD kInstalled = 0;
constexpr DWORD kAlreadyInstalled = 1638;

enum class Width { k64Bit, k32Bit };

Width OtherWidth(Width width) { return width == Width::k64Bit ? Width::k32Bit : Width::k64Bit; }

const char* NameOf(Width width) { return width == Width::k64Bit ? "x86_64" : "i686"; }

// The registry view the setup.exe of `width` writes to.
REGSAM ViewOf(Width width) { return width == Width::k64Bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

// The product's folder as the setup.exe of `width` proposes it, with a trailing backslash.
std::wstring ProductFolderOf(Width width) {
  wchar_t windowsFolder[MAX_PATH] = {};
  GetWindowsDirectoryW(windowsFolder, MAX_PATH);
  return std::wstring(windowsFolder).substr(0, 3) +
         (width == Width::k64Bit ? L"Program Files\\" : L"Program Files (x86)\\") +
         SampleProductNames().appName + L"\\";
}

// A copy of the payload of `width`: this build's, or the x86_64 build's.
PayloadCopy PayloadOf(Width width) {
  return width == Width::k32Bit ? PayloadCopy() : PayloadCopy(KELVORA_X86_64_PAYLOAD_DIR);
}

class OneProduct : public ::testing::TestWithParam<Width> {
 protected:
  void SetUp() override {
    if (!IsWow64()) GTEST_FAIL() << "this level runs these in the 64-bit prefix only";
  }
};

// Installed by one width, setup.exe of the other width finds the product: its wizard holds the
// welcome page after the already-installed message, its unattended run ends with 1638; neither
// installs a second copy or writes a record in its own view.
TEST_P(OneProduct, InstalledByOneWidthHoldsTheSetupOfTheOther) {
  const Width installed = GetParam();
  const Width other = OtherWidth(installed);
  const std::wstring uninstallKey = SampleUninstallKey();
  const PayloadCopy first = PayloadOf(installed);
  ASSERT_EQ(InstallQuietly(first), std::optional<DWORD>(kInstalled));
  const std::optional<std::wstring> entry =
      MachineStringInView(uninstallKey, L"UninstallString", ViewOf(installed));
  ASSERT_EQ(entry, ProductFolderOf(installed) + L"UnInst.exe");

  const PayloadCopy second = PayloadOf(other);
  EXPECT_EQ(RunToEnd(L"\"" + second.SetupExe() + L"\" /VERYSILENT /SUPPRESSMSGBOXES /LANG=en",
                     second.Folder()),
            std::optional<DWORD>(kAlreadyInstalled));

  ChildProcess setup(second.SetupExe(), {}, second.Folder());
  ExpectHeldAtWelcomePage(setup);

  EXPECT_FALSE(Exists(ProductFolderOf(other)))
      << "a second copy in " << Utf8(ProductFolderOf(other));
  EXPECT_FALSE(MachineKeyInView(uninstallKey, ViewOf(other))) << "an entry in the other view";
  EXPECT_FALSE(MachineKeyInView(MakerKey(), ViewOf(other))) << "a maker key in the other view";
  EXPECT_EQ(MachineStringInView(uninstallKey, L"UninstallString", ViewOf(installed)), entry);
}

INSTANTIATE_TEST_SUITE_P(Installed, OneProduct, ::testing::Values(Width::k64Bit, Width::k32Bit),
                         [](const auto& info) {
                           return std::string(info.param == Width::k64Bit ? "By64Bit" : "By32Bit");
                         });

// Both widths installed side by side, as setup.exe of either width did before it looked in both
// views (the i686 entry set aside while the x86_64 setup runs): the uninstall entry's quiet
// command of each removes the entry and the maker value of its own installation, in its own
// view, and leaves the other's as they are.
TEST(OneProductSideBySide, EachUninstallerRemovesTheRecordsOfItsOwnWidthOnly) {
  ASSERT_TRUE(IsWow64()) << "this level runs this in the 64-bit prefix only";
  const std::wstring uninstallKey = SampleUninstallKey();
  const std::wstring appName = SampleProductNames().appName;
  const PayloadCopy payload32 = PayloadOf(Width::k32Bit);
  const PayloadCopy payload64 = PayloadOf(Width::k64Bit);
  ASSERT_EQ(InstallQuietly(payload32), std::optional<DWORD>(kInstalled));
  {
    const SetAsideKey entry32(uninstallKey, KEY_WOW64_32KEY);
    ASSERT_EQ(InstallQuietly(payload64), std::optional<DWORD>(kInstalled));
    entry32.PutBack();
  }
  for (const Width width : {Width::k32Bit, Width::k64Bit}) {
    SCOPED_TRACE(NameOf(width));
    ASSERT_EQ(MachineStringInView(MakerKey(), appName, ViewOf(width)), ProductFolderOf(width));
  }

  for (const Width width : {Width::k32Bit, Width::k64Bit}) {
    SCOPED_TRACE(std::string("the uninstaller of the ") + NameOf(width) + " installation");
    const std::optional<std::wstring> quiet =
        MachineStringInView(uninstallKey, L"QuietUninstallString", ViewOf(width));
    ASSERT_EQ(quiet, L"\"" + ProductFolderOf(width) + L"UnInst.exe\" /SILENT");
    EXPECT_EQ(RunToEnd(*quiet, ProductFolderOf(width)), std::optional<DWORD>(0));
    EXPECT_FALSE(MachineKeyInView(uninstallKey, ViewOf(width)));
    EXPECT_FALSE(MachineKeyInView(MakerKey(), ViewOf(width)));
    EXPECT_FALSE(Exists(ProductFolderOf(width) + SampleProductNames().linkExe));
    if (width == Width::k32Bit) {
      const Width other = OtherWidth(width);
      EXPECT_EQ(MachineStringInView(uninstallKey, L"UninstallString", ViewOf(other)),
                ProductFolderOf(other) + L"UnInst.exe");
      EXPECT_EQ(MachineStringInView(MakerKey(), appName, ViewOf(other)), ProductFolderOf(other));
      EXPECT_TRUE(Exists(ProductFolderOf(other) + SampleProductNames().linkExe));
    }
  }
}

}  // namespace
}  // namespace kelvora::e2e
