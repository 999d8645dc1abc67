// The file operations the installation uses on the capture components and the payload
// files, against the real file system and the system's list of deletions at restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "capture/system_restart.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/sleeper_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::capture_test {
namespace {

using platform::win32::FromWide;
using test_support::Exists;
using test_support::PathKind;

// CharUpperBuffW changes the by-value copy in place, so the caller's path keeps its case.
// PendingDeletions returns its paths in upper case, and a path has to go through here before it
// can be found among them.
std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The file opened for reading by someone who does not share its deletion, as a running
// program holds its DLL.
platform::win32::UniqueFileHandle HoldWithoutDeleteSharing(const std::wstring& path) {
  // FILE_SHARE_DELETE is absent from the share mode, so Windows refuses a deletion for as long as
  // the returned handle lives. A failed open gives an invalid handle, not an error.
  return platform::win32::UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                       nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

class FileOperations : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so file names can repeat between tests without
  // meeting. A test's local handles close before this folder is destroyed.
  test_support::TempFolder temp{L"kelvora-files"};
  platform::win32::Win32FileSystem files;
  std::u16string Path(const wchar_t* name) const { return FromWide(temp / name); }
};

// Windows refuses to delete a read-only file. The third case clears that obstacle first, so the
// same call then succeeds.
TEST_F(FileOperations, AttributesDecideWhetherAFileCanBeDeleted) {
  const struct {
    const char* name;
    DWORD attributes;
    bool archiveFirst;
    bool deleted;
  } cases[] = {
      {"plain file", FILE_ATTRIBUTE_NORMAL, false, true},
      {"read-only file", FILE_ATTRIBUTE_READONLY, false, false},
      {"read-only, hidden and system, set to archive first",
       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring file = temp / L"component.dll";
    test_support::WriteBytes(file, "MZ");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.attributes));
    if (c.archiveFirst) {
      EXPECT_TRUE(files.SetAttributes(FromWide(file), platform::file_attributes::kArchive));
      // Equality, not a bit test: read-only, hidden and system must be gone, because the call
      // replaces the whole set of attributes instead of adding archive to it.
      EXPECT_EQ(GetFileAttributesW(file.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    }
    EXPECT_EQ(files.RemoveFile(FromWide(file)), c.deleted);
    EXPECT_EQ(Exists(file, PathKind::kFile), !c.deleted);
    // The read-only case leaves its file behind, and the next case writes the same name. Clearing
    // the attribute lets DeleteFileW remove it; where the file is already gone both calls fail and
    // their results are ignored.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }
}

TEST_F(FileOperations, MissingFilesAreReportedNotRaised) {
  EXPECT_FALSE(files.FileExists(Path(L"none.dll")));
  EXPECT_FALSE(files.SetAttributes(Path(L"none.dll"), platform::file_attributes::kArchive));
  EXPECT_FALSE(files.RemoveFile(Path(L"none.dll")));
  EXPECT_FALSE(files.CopyReplacing(Path(L"none.dll"), Path(L"copy.dll")));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(Exists(temp / L"copy.dll"));
}

TEST_F(FileOperations, AFileHeldWithoutDeleteSharingSurvivesItsDeletion) {
  const std::wstring file = temp / L"WCaptureX.dll";
  test_support::WriteBytes(file, "MZ");
  {
    // The inner scope ends the hold. The same deletion fails inside it and succeeds after it,
    // which shows that the open handle was the only obstacle.
    const auto held = HoldWithoutDeleteSharing(file);
    ASSERT_TRUE(held.Valid());
    EXPECT_FALSE(files.RemoveFile(FromWide(file)));
    EXPECT_TRUE(files.FileExists(FromWide(file)));
  }
  EXPECT_TRUE(files.RemoveFile(FromWide(file)));
  EXPECT_FALSE(files.FileExists(FromWide(file)));
}

TEST_F(FileOperations, CopyReplacesAnExistingTarget) {
  test_support::WriteBytes(temp / L"Setup.ini", "[Setup]\r\nAppName=New\r\n");
  // The old text has 41 bytes and the new one 22, so a copy that wrote over the target without
  // shortening it would leave 19 old bytes at the end.
  test_support::WriteBytes(temp / L"target.ini", "old contents that are longer than the new");
  EXPECT_TRUE(files.CopyReplacing(Path(L"Setup.ini"), Path(L"target.ini")));
  EXPECT_EQ(test_support::ReadBytes(temp / L"target.ini"),
            std::optional<std::string>("[Setup]\r\nAppName=New\r\n"));
  // A Persian folder name reaches the system intact.
  ASSERT_TRUE(CreateDirectoryW((temp / L"\u0646\u0635\u0628").c_str(), nullptr));
  EXPECT_TRUE(files.CopyReplacing(Path(L"Setup.ini"), Path(L"\u0646\u0635\u0628\\Setup.ini")));
  EXPECT_TRUE(Exists(temp / L"\u0646\u0635\u0628\\Setup.ini", PathKind::kFile));
}

TEST_F(FileOperations, DeletionAtRestartWaitsForTheRestart) {
  const std::wstring file = temp / L"WMonitorX.dll";
  test_support::WriteBytes(file, "MZ");
  // Held until the test ends, so the request has to be accepted for a file that cannot be deleted
  // now.
  const auto held = HoldWithoutDeleteSharing(file);
  ASSERT_TRUE(files.DeleteAtRestart(FromWide(file)));
  const auto pending = PendingDeletions();
  // Searched for, not compared with the whole list, since the list belongs to the system and may
  // hold other entries.
  EXPECT_NE(std::find(pending.begin(), pending.end(), Upper(file)), pending.end());
  EXPECT_TRUE(Exists(file, PathKind::kFile));  // nothing happens before the restart
}

TEST_F(FileOperations, TheRestartCarriesOutTheDeletions) {
  const std::wstring file = temp / L"WHook.dll";
  test_support::WriteBytes(file, "MZ");
  ASSERT_TRUE(files.DeleteAtRestart(FromWide(file)));
  RestartWindows();
  EXPECT_FALSE(Exists(file));
  const auto pending = PendingDeletions();
  // The entry must go as well as the file; one left behind would name the path again at a later
  // restart.
  EXPECT_EQ(std::find(pending.begin(), pending.end(), Upper(file)), pending.end());
}

TEST(Sleeper, WaitsAtLeastTheTimeAsked) {
  platform::win32::Win32Sleeper sleeper;
  // The steady clock is not moved by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  sleeper.Sleep(200);
  // Only the lower bound is the adapter's promise; the system may wake it later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
}

}  // namespace
}  // namespace kelvora::capture_test
