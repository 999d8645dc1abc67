// The installation folder made ready on the real file system: the wizard's folder routine
// over Win32FileSystem and the program's application window.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/application_win32.h"
#include "platform/win32/file_system_win32.h"
#include "support/files.h"
#include "support/folders.h"
#include "wizard/install_folder.h"

namespace kelvora::wizard {

// Stands outside the unnamed namespace below so that GoogleTest can find it: the lookup goes by
// the namespace of FolderPreparation and would not see into an unnamed one. Without it a failed
// comparison would not show the outcome in words.
std::ostream& operator<<(std::ostream& out, FolderPreparation preparation) {
  switch (preparation) {
    case FolderPreparation::kReady:
      return out << "ready";
    case FolderPreparation::kNotEmpty:
      return out << "not empty";
    case FolderPreparation::kNotCreated:
      return out << "not created";
  }
  // Reached only by a value that is none of the enumerators; nothing is printed for it.
  return out;
}

namespace {

using platform::win32::Win32FileSystem;
using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;

// Both conversions copy unit by unit, which loses nothing because wchar_t is 16 bits wide on
// Windows and both sides hold UTF-16.
std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }
std::wstring W(const std::u16string& text) { return {text.begin(), text.end()}; }

// A drive letter the prefix does not map.
std::optional<wchar_t> UnusedDriveLetter() {
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
    // Bit 0 of the mask stands for A, so Q is bit 16. A clear bit means that the letter has no
    // drive.
    if ((drives & (1U << (letter - L'A'))) == 0) return letter;
  }
  return std::nullopt;
}

// One application window for the whole program: under Wine without a window manager, taking
// a shown top-level window off the screen waits for a manager that never answers.
platform::win32::Win32Application& Application() {
  // Built on the first call and kept until the program ends, so the cases share it and none of
  // them takes the window down.
  static platform::win32::Win32Application application;
  return application;
}

// All rows work in one temporary folder, one after the other, so each needs names that no other
// row uses.
TEST(InstallFolder, PreparesTheFolderTheFieldNames) {
  const std::optional<wchar_t> missingDrive = UnusedDriveLetter();
  // Has to stop the test here, since the next line reads the letter out of the optional.
  ASSERT_TRUE(missingDrive.has_value()) << "every drive letter from Q to Y is mapped";
  const std::wstring missingRoot = std::wstring(1, *missingDrive) + L":\\";
  test_support::TempFolder temp;
  const std::wstring t = temp.Path();
  // "پوشه نصب" (installation folder) with a folder "دو" below it.
  const std::wstring persian = L"\u067E\u0648\u0634\u0647 \u0646\u0635\u0628\\\u062F\u0648";

  const struct {
    const char* name;
    // Listed parent first, because CreateDirectoryW makes only the last level of a path: "outer"
    // must exist before "outer\inner".
    std::vector<std::wstring> foldersBefore;  // under the temporary folder
    std::vector<std::wstring> filesBefore;    // under it, each holding its own name
    std::wstring field;                       // the installation folder field's text
    FolderPreparation expected;
    // Whether a folder, and not just something of that name, is there afterwards. It is false
    // where a file holds the name and true for a folder that was refused as not empty, since that
    // one must stay.
    bool folderAfter;
  } cases[] = {
      {"three missing levels", {}, {}, t + L"one\\two\\three\\", FolderPreparation::kReady, true},
      {"an existing empty folder", {L"empty"}, {}, t + L"empty\\", FolderPreparation::kReady, true},
      {"a folder holding a file",
       {L"full"},
       {L"full\\keep.txt"},
       t + L"full\\",
       FolderPreparation::kNotEmpty,
       true},
      {"a folder holding a folder",
       {L"outer", L"outer\\inner"},
       {},
       t + L"outer\\",
       FolderPreparation::kNotEmpty,
       true},
      {"the drive root", {}, {}, L"C:\\", FolderPreparation::kNotEmpty, true},
      {"a drive that does not exist",
       {},
       {},
       missingRoot + L"Kelvora\\",
       FolderPreparation::kNotCreated,
       false},
      {"the parent's name taken by a file",
       {},
       {L"taken"},
       t + L"taken\\sub\\",
       FolderPreparation::kNotCreated,
       false},
      {"the folder's name taken by a file",
       {},
       {L"file"},
       t + L"file\\",
       FolderPreparation::kNotCreated,
       false},
      {"Persian names, nested", {}, {}, t + persian + L"\\", FolderPreparation::kReady, true},
  };
  Win32FileSystem files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& folder : c.foldersBefore)
      ASSERT_TRUE(CreateDirectoryW((t + folder).c_str(), nullptr));
    // Comes after the folders because a file may lie in one of them, as full\keep.txt does. Its
    // content is its own path, which is enough to notice later that it was replaced or emptied.
    for (const auto& file : c.filesBefore) {
      test_support::WriteBytes(t + file, std::string(file.begin(), file.end()));
    }
    const std::u16string directory = DirectoryPathOf(U16(c.field));

    EXPECT_EQ(PrepareInstallFolder(directory, files, Application()), c.expected);
    // Looks at the disk itself, so an answer of "ready" without a folder behind it would fail
    // here.
    EXPECT_EQ(Exists(W(directory), PathKind::kFolder), c.folderAfter);
    for (const auto& file : c.filesBefore) {
      // ReadBytes answers with an optional, so a file that has disappeared compares as different
      // instead of passing for an empty one.
      EXPECT_EQ(ReadBytes(t + file),
                std::optional<std::string>(std::string(file.begin(), file.end())))
          << "a file that was there is left as it was";
    }
    // A refused folder must not be removed or cleared on the way, nor the folder inside it.
    for (const auto& folder : c.foldersBefore) EXPECT_TRUE(Exists(t + folder, PathKind::kFolder));
  }
}

// The steps build on each other: each one depends on what the ones before left on the disk, so
// their order is part of the test.
TEST(Win32FileSystem, CreatesAndRemovesOneFolderLevelAtATime) {
  test_support::TempFolder temp;
  Win32FileSystem files;
  const std::u16string outer = U16(temp / L"outer");
  const std::u16string inner = outer + u"\\inner";
  // A single call makes a single level. The row with three missing levels above therefore cannot
  // be met by one CreateFolder call on the full path.
  EXPECT_FALSE(files.CreateFolder(inner)) << "its parent is missing";
  EXPECT_TRUE(files.CreateFolder(outer));
  // An existing folder counts as a failure, so false alone does not tell a caller that the folder
  // is absent.
  EXPECT_FALSE(files.CreateFolder(outer)) << "it exists already";
  EXPECT_TRUE(files.CreateFolder(inner));
  // Removal goes from the inside out: the outer folder can go only once the inner one has.
  EXPECT_FALSE(files.RemoveFolder(outer)) << "it is not empty";
  EXPECT_TRUE(files.RemoveFolder(inner));
  EXPECT_TRUE(files.RemoveFolder(outer));
  EXPECT_FALSE(files.RemoveFolder(outer)) << "it is gone";
  EXPECT_FALSE(files.DirectoryExists(outer));
}

}  // namespace
}  // namespace kelvora::wizard
