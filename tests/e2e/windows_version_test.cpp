// setup.exe on the old Windows versions its version check knows, under Wine reporting each
// one (the prefix's Windows version setting, HKCU\Software\Wine "Version", which Wine reads
// when a program starts): Windows XP (5.1) and Windows 2000 (5.0) pass the check and setup goes
// on to its language dialog; Windows NT 4.0 (4.0) fails it, and setup shows the requirements
// box alone and ends with 0. A 32-bit test of the 32-bit setup.exe in a 32-bit prefix (those
// versions were 32-bit systems), each case on a fresh prefix (run_on_fresh_prefixes.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "requirements_box.h"
#include "setup_run.h"

namespace kelvora::e2e {
namespace {

struct VersionCase {
  std::string name;
  const wchar_t* wineVersion;  // the setting's value
  bool passes;                 // the check lets setup on
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

// Sets the Windows version Wine reports to programs started from now on in this prefix.
void SetReportedVersion(const wchar_t* version) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring value = version;
  const LONG result =
      RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  ASSERT_EQ(result, ERROR_SUCCESS);
}

class OldWindows : public SetupTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OldWindows, VersionCheckLetsSetupOnOrShowsTheRequirements) {
  ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
      << "run with a screen of 800 pixels or wider: only the version may fail the check";
  const VersionCase& c = GetParam();
  SetReportedVersion(c.wineVersion);
  if (HasFatalFailure()) return;

  const SetupRun run = RunSetup();

  if (c.passes) {
    EXPECT_TRUE(run.boxes.empty()) << ::testing::PrintToString(run.boxes);
  } else {
    ASSERT_EQ(run.boxes.size(), 1U) << ::testing::PrintToString(run.boxes);
    EXPECT_EQ(run.boxes[0].box, RequirementsBox());
    EXPECT_TRUE(run.boxes[0].showsErrorIcon) << ::testing::PrintToString(run.boxes[0]);
  }
  EXPECT_EQ(run.reachedLanguageDialog, c.passes);
  EXPECT_EQ(run.exitCode, std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Reported, OldWindows,
                         ::testing::Values(VersionCase{"WindowsXP", L"winxp", true},
                                           VersionCase{"Windows2000", L"win2k", true},
                                           VersionCase{"WindowsNT4", L"nt40", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvora::e2e
