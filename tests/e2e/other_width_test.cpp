// The x86_64 setup.exe and UnInst.exe beside an installation of the i686 build on 64-bit
// Windows. The i686 setup.exe registers the product in the registry's 32-bit view; the x86_64
// setup.exe must find it there, and the x86_64 uninstaller must leave it alone. This level's
// programs are 64-bit, and this machine may run no 32-bit code, so the i686 installation is laid
// out as the i686 setup.exe leaves it in the places the x86_64 programs read: its folder under
// "Program Files (x86)" with the product's program and UnInst.exe, its uninstall entry and the
// maker's value in the 32-bit view. The 32-bit level installs it with the i686 setup.exe itself
// where the machine runs 32-bit code (system_views_test.cpp, OneProduct).
//
// Each scenario on a fresh prefix (run_on_fresh_prefixes.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

std::wstring ProgramFilesOf(const wchar_t* name) {
  wchar_t windowsFolder[MAX_PATH] = {};
  GetWindowsDirectoryW(windowsFolder, MAX_PATH);
  return std::wstring(windowsFolder).substr(0, 3) + name + L"\\" + SampleProductNames().appName +
         L"\\";
}

// Where each width's setup.exe proposes to install, with a trailing backslash.
std::wstring Folder64() { return ProgramFilesOf(L"Program Files"); }
std::wstring Folder32() { return ProgramFilesOf(L"Program Files (x86)"); }

// The i686 installation as the x86_64 programs can see it: its folder with the product's program
// and uninstaller (copies of any program do: only their presence is read), its uninstall entry
// and the maker's value in the 32-bit view.
void LayOut32BitInstallation(const PayloadCopy& payload) {
  const std::wstring folder = Folder32();
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (const std::wstring& name : {SampleProductNames().linkExe, std::wstring(L"UnInst.exe")}) {
    ASSERT_TRUE(CopyFileW(payload.SetupExe().c_str(), (folder + name).c_str(), FALSE));
  }
  WriteMachineStringInView(SampleUninstallKey(), L"UninstallString", folder + L"UnInst.exe",
                           KEY_WOW64_32KEY);
  WriteMachineStringInView(SampleUninstallKey(), L"DisplayName", SampleProductNames().appName,
                           KEY_WOW64_32KEY);
  WriteMachineStringInView(MakerKey(), SampleProductNames().appName, folder, KEY_WOW64_32KEY);
}

// The i686 installation's records, as they were laid out.
void Expect32BitRecordsKept() {
  EXPECT_EQ(MachineStringInView(SampleUninstallKey(), L"UninstallString", KEY_WOW64_32KEY),
            Folder32() + L"UnInst.exe");
  EXPECT_EQ(MachineStringInView(MakerKey(), SampleProductNames().appName, KEY_WOW64_32KEY),
            Folder32());
}

// Installed by the i686 setup.exe: the x86_64 one, unattended, ends with 1638 and installs
// nothing; its wizard gives the already-installed message and stays on the welcome page.
TEST(OtherWidthInstallation, HoldsThe64BitSetup) {
  const PayloadCopy payload;
  LayOut32BitInstallation(payload);
  ASSERT_FALSE(HasFailure());

  EXPECT_EQ(InstallQuietly(payload), std::optional<DWORD>(1638));

  ChildProcess setup(payload.SetupExe(), {}, payload.Folder());
  ExpectHeldAtWelcomePage(setup);

  EXPECT_FALSE(Exists(Folder64())) << "a second copy in " << Utf8(Folder64());
  EXPECT_FALSE(MachineKeyInView(SampleUninstallKey(), KEY_WOW64_64KEY));
  EXPECT_FALSE(MachineKeyInView(MakerKey(), KEY_WOW64_64KEY));
  Expect32BitRecordsKept();
}

// Both widths installed side by side, as setup.exe did before it looked in both views: the
// x86_64 product's quiet removal takes its own entry and maker's key from the 64-bit view and
// leaves the i686 installation's records in the 32-bit view.
TEST(OtherWidthInstallation, KeepsItsRecordsWhenThe64BitProductIsRemoved) {
  const PayloadCopy payload;
  ASSERT_EQ(InstallQuietly(payload), std::optional<DWORD>(0));
  LayOut32BitInstallation(payload);
  ASSERT_FALSE(HasFailure());

  const std::optional<std::wstring> quiet =
      MachineStringInView(SampleUninstallKey(), L"QuietUninstallString", KEY_WOW64_64KEY);
  ASSERT_EQ(quiet, L"\"" + Folder64() + L"UnInst.exe\" /SILENT");
  EXPECT_EQ(RunToEnd(*quiet, Folder64()), std::optional<DWORD>(0));

  EXPECT_FALSE(MachineKeyInView(SampleUninstallKey(), KEY_WOW64_64KEY));
  EXPECT_FALSE(MachineKeyInView(MakerKey(), KEY_WOW64_64KEY));
  EXPECT_FALSE(Exists(Folder64() + SampleProductNames().linkExe));
  Expect32BitRecordsKept();
  EXPECT_TRUE(Exists(Folder32() + SampleProductNames().linkExe));
}

}  // namespace
}  // namespace kelvora::e2e
