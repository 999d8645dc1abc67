// What the requirements check learns about the computer, from the real system.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/system_info_win32.h"
#include "platform/win32/wide_text.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using platform::win32::Win32SystemInfo;

// The name must match in letter case. The count in the message tells an empty enumeration from a
// list that merely lacks the font.
TEST(Win32SystemInfo, EnumeratesTahomaAmongTheFontFamilies) {
  const std::vector<std::u16string> families = Win32SystemInfo().FontFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), u"Tahoma"), families.end())
      << families.size() << " families listed";
}

TEST(Win32SystemInfo, ReportsTheVersionAndTheScreenOfTheSystem) {
  const Win32SystemInfo system;
  EXPECT_GE(system.MajorVersion(), 5U);
  EXPECT_EQ(system.PrimaryScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  // GetSystemMetrics answers 0 when it fails, so equality alone could pass with two zeros.
  EXPECT_GT(system.PrimaryScreenWidth(), 0);
}

// The expected file name is fixed, so renaming the test executable breaks this test.
TEST(Win32SystemInfo, ModuleFileNameIsTheFullPathOfTheRunningProgram) {
  EXPECT_EQ(Win32SystemInfo().ModuleFileName(),
            platform::win32::FromWide(test_support::ProgramFolder() + L"platform_tests.exe"));
}

struct LocaleCase {
  std::uint32_t lcid;
  bool installed;
};

// The ids are decimal: 1065 is 0x0429 and 1033 is 0x0409. The unknown id is there so that an
// adapter answering true to everything fails.
TEST(Win32SystemInfo, TellsInstalledLocalesFromUnknownOnes) {
  const LocaleCase cases[] = {
      {1065, true},     // Persian, which the program needs
      {1033, true},     // English (United States)
      {0x7FFF, false},  // no locale has this id
  };
  const Win32SystemInfo system;
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LCID " << c.lcid);
    EXPECT_EQ(system.IsLocaleInstalled(c.lcid), c.installed);
  }
}

}  // namespace
}  // namespace kelvora::wintest
