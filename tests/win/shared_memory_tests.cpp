// A failure of the system reaches the program as an OsError with the system's code and text.
#include <gtest/gtest.h>

#include <string>

#include "platform/os_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/shared_memory_win32.h"
#include "platform/win32/wide_text.h"

namespace kelvora::wintest {
namespace {

using platform::win32::UniqueHandle;

// "Local\" is the session's namespace; a further backslash names a subfolder of it that does
// not exist, which the system refuses.
constexpr wchar_t kBadName[] = L"Local\\kelvora-missing-folder\\record";

TEST(Win32SharedMemoryNames, AnInvalidNameRaisesOsErrorWithTheSystemsCodeAndText) {
  // What the system itself says about the name, to compare the error with.
  SetLastError(0);
  const UniqueHandle direct(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, kBadName));
  ASSERT_FALSE(direct) << "the system accepted the name; the test needs one it refuses";
  const DWORD expectedCode = GetLastError();

  platform::win32::Win32SharedMemoryNames names;
  try {
    names.Create(platform::win32::FromWide(kBadName), 8);
    FAIL() << "no OsError raised";
  } catch (const platform::OsError& error) {
    EXPECT_NE(error.Code(), 0U);
    EXPECT_EQ(error.Code(), expectedCode);
    const std::string number = std::to_string(error.Code());
    const std::u16string head =
        u"System Error.  Code: " + std::u16string(number.begin(), number.end()) + u".\r\n";
    ASSERT_TRUE(error.Message().starts_with(head));
    // The system's own text follows: FormatMessageW found one for the code.
    EXPECT_GT(error.Message().size(), head.size());
  }
}

}  // namespace
}  // namespace kelvora::wintest
