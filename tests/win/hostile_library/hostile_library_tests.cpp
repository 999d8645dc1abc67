// The RAR archive component when the library it loads by name cannot serve: missing, no
// program at all, of the other machine type, without the archive library's functions, of an
// older interface, or with an entry point that reports failure or faults. Opening and
// extracting answer false, raise no event and no error, write nothing, and leave no library
// loaded; the process goes on, and the real library still works in it afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/archive.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

using test_support::ProgramFolder;
using test_support::TempFolder;

// Counts the events raised and answers the password request with the fixtures' password.
class CountingEvents final : public ArchiveEvents {
 public:
  void OnPasswordRequired(bool, const std::u16string&, std::string& newPassword, bool&) override {
    ++raised;
    newPassword = KELVORA_RAR_FIXTURE_PASSWORD;
  }
  void OnReplace(const ArchiveReplaceData&, const ArchiveReplaceData&,
                 ArchiveReplaceAction& action) override {
    ++raised;
    action = ArchiveReplaceAction::kOverwrite;
  }
  void OnProgress(const std::u16string&, std::int64_t, std::int64_t, std::int64_t,
                  std::int64_t) override {
    ++raised;
  }

  int raised = 0;
};

// The component as the installation holds it, loading the library `dllName`.
std::unique_ptr<Archive> Component(const std::u16string& dllName, ArchiveEvents& events) {
  return Win32ArchiveFactory().Create({.dllName = dllName,
                                       .forceTestToEnd = true,
                                       .readMultiVolumeToEnd = false,
                                       .autoNextVolumeOnList = true},
                                      events);
}

// The archive every case is given: the fixtures' payload, encrypted, three files.
std::string PayloadArchive() {
  return ToAnsi(FromWide(ProgramFolder() + L"rar_fixtures\\payload.rar"));
}

bool IsEmptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found = {};
  const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool empty = true;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(search, &found));
  FindClose(search);
  return empty;
}

struct HostileCase {
  const char* what;
  const wchar_t* dll;  // beside the test program
};

const HostileCase kHostileCases[] = {
    {"missing", L"hostile_unrar_missing.dll"},
    {"an empty file", L"hostile_unrar_empty.dll"},
    {"a text file", L"hostile_unrar_text.dll"},
    {"of the other machine type (i386)", L"hostile_unrar_i386.dll"},
    {"without the archive library's functions", L"hostile_unrar_plain.dll"},
    {"of an older interface", L"hostile_unrar_older.dll"},
    {"whose entry point reports failure", L"hostile_unrar_refusing.dll"},
    {"whose entry point faults", L"hostile_unrar_faulting.dll"},
};

TEST(HostileArchiveLibrary, NeitherOpensNorExtractsAndLeavesNothingBehind) {
  for (const HostileCase& c : kHostileCases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = ProgramFolder() + c.dll;
    const bool present = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    ASSERT_EQ(present, std::wstring(c.dll) != L"hostile_unrar_missing.dll")
        << "the build puts every library but the missing one beside the test program";

    TempFolder destination(L"kelvora-hostile");
    CountingEvents events;
    {
      const std::unique_ptr<Archive> archive = Component(FromWide(c.dll), events);
      EXPECT_FALSE(archive->Open(PayloadArchive()));
      EXPECT_FALSE(archive->Extract(FromWide(destination.Path()), true));
      // A second try loads afresh and fails the same way.
      EXPECT_FALSE(archive->Open(PayloadArchive()));
      EXPECT_FALSE(archive->Extract(FromWide(destination.Path()), false));
      EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "left loaded";
    }
    EXPECT_EQ(events.raised, 0);
    EXPECT_TRUE(IsEmptyFolder(destination.Path())) << "something was written";
  }
}

// Whatever the libraries above did while they were offered to the loader, the real one
// loads and extracts afterwards in the same process.
TEST(HostileArchiveLibrary, TheRealLibraryStillWorksAfterThem) {
  for (const HostileCase& c : kHostileCases) {
    CountingEvents events;
    Component(FromWide(c.dll), events)->Open(PayloadArchive());
  }
  TempFolder destination(L"kelvora-hostile");
  CountingEvents events;
  const std::unique_ptr<Archive> archive = Component(u"unrar.dll", events);
  ASSERT_TRUE(archive->Open(PayloadArchive()));
  ASSERT_TRUE(archive->Extract(FromWide(destination.Path()), true));
  EXPECT_GT(events.raised, 0);
  EXPECT_EQ(test_support::ReadBytes(destination / L"Readme.txt").value_or("").size(), 184U);
}

}  // namespace
}  // namespace kelvora::platform::win32
