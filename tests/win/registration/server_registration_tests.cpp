// RegisterServer and UnregisterServer with Wine's regsvr32: a test server's class appears in
// the registry and goes again, from folders with blanks and Persian letters; a plain library,
// a missing file and DLLs that fault while they load run nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/regsvr32_registration.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/dll_loader_win32.h"
#include "platform/win32/shell_starter_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/wide_text.h"
#include "registration_test_support.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"

namespace kelvora::wintest {
namespace {

using platform::win32::FromWide;
using test_support::TempFolder;

const std::wstring kTool = L"regsvr32.exe";
// "farhang" with keheh U+06AF and the Persian yeh U+06CC: a narrow code page on the way would
// lose them.
const std::wstring kPersian = L"\u0641\u0631\u0647\u0646\u06AF \u06CC";

class ServerRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveTestClass(); }
  void TearDown() override { RemoveTestClass(); }

  // A copy of the fixture DLL `dll` at `folder_\subfolder\name`, the subfolder made first.
  std::wstring CopyDll(const wchar_t* dll, const std::wstring& subfolder,
                       const std::wstring& name) {
    const std::wstring target = folder_ / subfolder;
    if (!subfolder.empty()) CreateDirectoryW(target.c_str(), nullptr);
    const std::wstring path = subfolder.empty() ? folder_ / name : target + L"\\" + name;
    test_support::CopyFromProgramFolder(dll, path);
    return path;
  }

  platform::win32::Win32Application application_;
  platform::win32::Win32ShellStarter shell_;
  platform::win32::Win32DllLoader dlls_;
  platform::win32::Win32Shell folders_;
  lib::Regsvr32Registration registration_{application_, shell_, dlls_, folders_};
  TempFolder folder_{L"kelvora-reg"};
};

TEST_F(ServerRegistrationTest, TheServersClassComesAndGoes) {
  const struct {
    const char* name;
    std::wstring subfolder, file;
  } cases[] = {
      {"plain folder", L"", L"server.dll"},
      {"blanks", L"Kelvora Test Folder", L"test server.dll"},
      {"Persian letters", kPersian, kPersian + L".dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring dll = CopyDll(L"registration_test_server.dll", c.subfolder, c.file);

    EXPECT_TRUE(registration_.RegisterServer(FromWide(dll)));
    EXPECT_EQ(RegisteredServerPath(), std::optional<std::wstring>(dll));
    const std::size_t loadsWhileRegistering = ProgramsThatLoaded(dll).size();
    EXPECT_TRUE(registration_.UnregisterServer(FromWide(dll)));
    EXPECT_EQ(RegisteredServerPath(), std::nullopt);
    EXPECT_EQ(GetModuleHandleW(dll.c_str()), nullptr) << "left loaded in this program";

    // Each call: this program loaded it to look for the entry point, then the tool (once for
    // each entry point it calls).
    const std::vector<std::wstring> loads = ProgramsThatLoaded(dll);
    ASSERT_GE(loadsWhileRegistering, 2U);
    ASSERT_GE(loads.size(), loadsWhileRegistering + 2);
    for (std::size_t i = 0; i < loads.size(); ++i) {
      const bool callStarts = i == 0 || i == loadsWhileRegistering;
      EXPECT_EQ(loads[i], callStarts ? OwnProgramName() : kTool) << "load " << i;
    }
  }
}

TEST_F(ServerRegistrationTest, APlainLibraryIsTrueAndTheToolNeverSeesIt) {
  const std::wstring dll = CopyDll(L"registration_plain_library.dll", L"", L"plain.dll");

  EXPECT_TRUE(registration_.RegisterServer(FromWide(dll)));
  EXPECT_TRUE(registration_.UnregisterServer(FromWide(dll)));
  // Had the tool run, it would have loaded the library and left its name here.
  const std::vector<std::wstring> expected = {OwnProgramName(), OwnProgramName()};
  EXPECT_EQ(ProgramsThatLoaded(dll), expected);
  EXPECT_EQ(GetModuleHandleW(dll.c_str()), nullptr);
}

TEST_F(ServerRegistrationTest, AMissingFileIsTrueAndRegistersNothing) {
  EXPECT_TRUE(registration_.RegisterServer(FromWide(folder_ / L"missing.dll")));
  EXPECT_TRUE(registration_.UnregisterServer(FromWide(folder_ / L"missing.dll")));
  EXPECT_EQ(RegisteredServerPath(), std::nullopt);
}

// An entry point that reports failure raised nothing: the DLL cannot be loaded, which is
// passed over as true.
TEST_F(ServerRegistrationTest, AServerThatRefusesToLoadIsTrueAndRunsNothing) {
  const std::wstring dll =
      CopyDll(L"registration_refusing_server.dll", L"", L"registration_refusing_server.dll");
  EXPECT_TRUE(registration_.RegisterServer(FromWide(dll)));
  EXPECT_TRUE(registration_.UnregisterServer(FromWide(dll)));
  const std::vector<std::wstring> expected = {OwnProgramName(), OwnProgramName()};
  EXPECT_EQ(ProgramsThatLoaded(dll), expected);
  EXPECT_EQ(RegisteredServerPath(), std::nullopt);
  EXPECT_EQ(GetModuleHandleW(dll.c_str()), nullptr);
}

TEST_F(ServerRegistrationTest, AFaultWhileTheServerLoadsIsFalseAndRunsNothing) {
  const wchar_t* const faulting[] = {L"registration_access_violation.dll",
                                     L"registration_raising_server.dll"};
  for (const wchar_t* fixture : faulting) {
    SCOPED_TRACE(test_support::Utf8(fixture));
    const std::wstring dll = CopyDll(fixture, L"", fixture);

    EXPECT_FALSE(registration_.RegisterServer(FromWide(dll)));
    EXPECT_FALSE(registration_.UnregisterServer(FromWide(dll)));
    // The entry point recorded each load before it failed; the tool never loaded the DLL.
    const std::vector<std::wstring> expected = {OwnProgramName(), OwnProgramName()};
    EXPECT_EQ(ProgramsThatLoaded(dll), expected);
    EXPECT_EQ(RegisteredServerPath(), std::nullopt);
    EXPECT_EQ(GetModuleHandleW(dll.c_str()), nullptr);
  }
}

}  // namespace
}  // namespace kelvora::wintest
