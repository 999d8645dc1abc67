// The file system adapter's sizes, which the uninstall entry's EstimatedSize adds up: files of
// any size, beyond 4 GiB included, and nothing for what is not a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/file_system_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"

namespace kelvora::wintest {
namespace {

using platform::win32::FromWide;

// A file of `size` bytes that takes no room on the disk: its end is set, nothing is written.
bool MakeSparseFile(const std::wstring& path, std::uint64_t size) {
  const platform::win32::UniqueFileHandle file(CreateFileW(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  return file && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) != FALSE &&
         SetEndOfFile(file.Get()) != FALSE;
}

TEST(Win32FileSystem, FileSizeOfFilesAndNothingForTheRest) {
  const test_support::TempFolder folder;
  test_support::WriteBytes(folder / L"Setup.ini", "[Setup]\r\nAppName=K\r\n");
  test_support::WriteBytes(folder / L"Empty.txt", "");
  ASSERT_TRUE(CreateDirectoryW((folder / L"Help").c_str(), nullptr));
  constexpr std::uint64_t kBeyond4GiB = (std::uint64_t{1} << 32U) + 5;
  ASSERT_TRUE(MakeSparseFile(folder / L"Big.dat", kBeyond4GiB));

  const platform::win32::Win32FileSystem files;
  const struct {
    const wchar_t* name;
    std::optional<std::uint64_t> size;
  } cases[] = {
      {L"Setup.ini", 20},
      {L"Empty.txt", 0},
      {L"Big.dat", kBeyond4GiB},
      {L"Help", std::nullopt},
      {L"Missing.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test_support::Utf8(c.name));
    EXPECT_EQ(files.FileSize(FromWide(folder / c.name)), c.size);
  }
}

}  // namespace
}  // namespace kelvora::wintest
