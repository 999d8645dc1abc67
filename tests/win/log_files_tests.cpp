// The log file adapter on the real file system: what stands at the log's path is judged by the
// opened object, a link is never followed, a new file is never an old one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/win32/log_files_win32.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform {
namespace {

using test_support::Exists;
using test_support::PathKind;
using test_support::TempFolder;
using test_support::WriteBytes;

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

// The whole file, read as a deployment tool follows a log that a run still writes; nothing
// when it cannot be read.
std::optional<std::string> ReadBytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return bytes;
}

std::string Named(LogFileRefusal refusal) {
  switch (refusal) {
    case LogFileRefusal::kNone:
      return "opened";
    case LogFileRefusal::kNameTaken:
      return "name taken";
    case LogFileRefusal::kReparsePoint:
      return "reparse point";
    case LogFileRefusal::kFolder:
      return "folder";
    case LogFileRefusal::kOtherNames:
      return "other names";
    case LogFileRefusal::kInUse:
      return "in use";
    case LogFileRefusal::kSystemError:
      return "system error";
  }
  return "?";
}

// What a symbolic link at `link` to `target` looks like to this system: nothing when the
// system makes no link (Wine before reparse-point support, or no right to make one).
bool MakeFileLink(const std::wstring& link, const std::wstring& target) {
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) != 0 &&
         (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

class LogFilesTest : public ::testing::Test {
 protected:
  TempFolder folder_{L"logfiles"};
  win32::Win32LogFiles files_;
};

// An ordinary file the caller names is replaced: what it held is gone, the new lines are there.
TEST_F(LogFilesTest, ReplacesAnOrdinaryFileAndMakesAMissingOne) {
  const std::wstring existing = folder_ / L"existing.log";
  WriteBytes(existing, "an older run's lines that are longer than the new ones\r\n");
  {
    LogFileOpening opened = files_.Replace(U16(existing));
    ASSERT_TRUE(opened.file) << Named(opened.refusal);
    EXPECT_TRUE(opened.file->Append("new\r\n"));
    // Others may read it while the run writes.
    EXPECT_EQ(ReadBytes(existing), std::optional<std::string>("new\r\n"));
  }
  const std::wstring missing = folder_ / L"missing.log";
  LogFileOpening made = files_.Replace(U16(missing));
  ASSERT_TRUE(made.file) << Named(made.refusal);
  EXPECT_TRUE(Exists(missing, PathKind::kFile));
}

// Whatever is not an ordinary file of one name is refused, and nothing is written to it or
// through it. A new file is never one that was there before.
TEST_F(LogFilesTest, RefusesWhatIsNotAnOrdinaryFileAndNeverReusesAName) {
  const std::wstring target = folder_ / L"target.txt";
  WriteBytes(target, "another file's contents");
  const std::wstring folder = folder_ / L"a folder.log";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring hardLink = folder_ / L"hard link.log";
  ASSERT_TRUE(CreateHardLinkW(hardLink.c_str(), target.c_str(), nullptr));

  const struct {
    const char* name;
    std::wstring path;
    LogFileRefusal replaced;
  } cases[] = {
      {"folder", folder, LogFileRefusal::kFolder},
      {"hard link", hardLink, LogFileRefusal::kOtherNames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LogFileOpening replaced = files_.Replace(U16(c.path));
    EXPECT_FALSE(replaced.file);
    EXPECT_EQ(Named(replaced.refusal), Named(c.replaced));
    const LogFileOpening created = files_.CreateNew(U16(c.path));
    EXPECT_FALSE(created.file);
    EXPECT_EQ(Named(created.refusal), Named(LogFileRefusal::kNameTaken));
  }
  const LogFileOpening existingFile = files_.CreateNew(U16(target));
  EXPECT_FALSE(existingFile.file);
  EXPECT_EQ(Named(existingFile.refusal), Named(LogFileRefusal::kNameTaken));
  EXPECT_EQ(ReadBytes(target), std::optional<std::string>("another file's contents"));
  EXPECT_TRUE(Exists(folder, PathKind::kFolder));

  const std::wstring fresh = folder_ / L"fresh.log";
  const LogFileOpening created = files_.CreateNew(U16(fresh));
  ASSERT_TRUE(created.file) << Named(created.refusal);
}

// Whether the system tells that the object opened at `path` itself is a reparse point: Wine 8
// tells it of the name (GetFileAttributesW) but not of a handle to the link.
bool HandleShowsReparsePoint(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool shows = GetFileInformationByHandle(handle, &info) != 0 &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  CloseHandle(handle);
  return shows;
}

// A symbolic link at the path, to a file or to nowhere, is never followed: the file it leads to
// keeps its contents and a missing one is not made. Where the system tells that the opened
// object is a link, it is refused as one.
TEST_F(LogFilesTest, NeverFollowsALink) {
  const std::wstring target = folder_ / L"target.txt";
  WriteBytes(target, "another file's contents");
  const std::wstring link = folder_ / L"link.log";
  if (!MakeFileLink(link, target)) {
    GTEST_SKIP() << "this system makes no symbolic link that shows as a reparse point (error "
                 << GetLastError() << ")";
  }
  const std::wstring dangling = folder_ / L"dangling.log";
  ASSERT_TRUE(MakeFileLink(dangling, folder_ / L"not there.txt"));
  const bool refusable = HandleShowsReparsePoint(link);

  for (const std::wstring& path : {link, dangling}) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    const LogFileOpening replaced = files_.Replace(U16(path));
    if (replaced.file) {
      EXPECT_TRUE(replaced.file->Append("never through a link\r\n"));
    }
    if (refusable) {
      EXPECT_FALSE(replaced.file);
      EXPECT_EQ(Named(replaced.refusal), Named(LogFileRefusal::kReparsePoint));
    }
    EXPECT_EQ(Named(files_.CreateNew(U16(path)).refusal), Named(LogFileRefusal::kNameTaken));
  }
  EXPECT_EQ(ReadBytes(target), std::optional<std::string>("another file's contents"));
  EXPECT_FALSE(Exists(folder_ / L"not there.txt"));
  if (!refusable) {
    std::printf(
        "[ SKIPPED  ] the refusal of a link: this system does not tell of a handle that "
        "it is a link (Wine); only that the link is not followed is shown\n");
  }
}

// A log another copy of the program holds open (as it does while it runs) is in use.
TEST_F(LogFilesTest, AFileAnotherRunWritesIsInUse) {
  const std::wstring path = folder_ / L"shared.log";
  LogFileOpening first = files_.Replace(U16(path));
  ASSERT_TRUE(first.file);
  ASSERT_TRUE(first.file->Append("first\r\n"));
  const LogFileOpening second = files_.Replace(U16(path));
  EXPECT_FALSE(second.file);
  EXPECT_EQ(Named(second.refusal), Named(LogFileRefusal::kInUse));
  EXPECT_EQ(ReadBytes(path), std::optional<std::string>("first\r\n"));
}

TEST_F(LogFilesTest, TemporaryFolderExistsAndEndsWithABackslash) {
  const std::u16string folder = files_.TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_TRUE(Exists(std::wstring(folder.begin(), folder.end()), PathKind::kFolder));
  EXPECT_EQ(files_.ProcessId(), GetCurrentProcessId());
}

}  // namespace
}  // namespace kelvora::platform
