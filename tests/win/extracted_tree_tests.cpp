// What the RAR component writes, against what the UnRAR library writes when it extracts the
// same archive itself (RAR_EXTRACT, the shortest loop over it): the same files and folders,
// byte for byte, with the same modification times and attributes, and the same outcome, for
// archives made on this host with rar and on Windows, whole, damaged and with another password.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "helpers/extracted_tree.h"
#include "platform/archive.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/rar_library_api.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

using test_support::TempFolder;

constexpr char kPassword[] = KELVORA_RAR_FIXTURE_PASSWORD;

class AnsweringEvents final : public ArchiveEvents {
 public:
  explicit AnsweringEvents(std::string password) : password_(std::move(password)) {}
  void OnPasswordRequired(bool, const std::u16string&, std::string& newPassword, bool&) override {
    newPassword = password_;
  }
  void OnReplace(const ArchiveReplaceData&, const ArchiveReplaceData&,
                 ArchiveReplaceAction& action) override {
    action = ArchiveReplaceAction::kOverwrite;
  }
  void OnProgress(const std::u16string&, std::int64_t, std::int64_t, std::int64_t,
                  std::int64_t) override {}

 private:
  std::string password_;
};

bool ComponentExtracts(const std::wstring& archive, const std::string& password,
                       const std::wstring& destination) {
  AnsweringEvents events(password);
  Win32ArchiveFactory factory;
  const auto component = factory.Create({.dllName = u"unrar.dll", .forceTestToEnd = true}, events);
  return component->Open(ToAnsi(FromWide(archive))) &&
         component->Extract(FromWide(destination), true);
}

TEST(ExtractedTreeTest, TheComponentWritesWhatTheLibraryWrites) {
  const auto library = UnrarLibrary::Load(u"unrar.dll");
  ASSERT_NE(library, nullptr);
  const struct {
    const wchar_t* archive;  // under the test program's folder
    const char* password;
    bool folderTimes;
    int times;  // extracted this often into the same folder: later runs overwrite
  } cases[] = {
      {L"rar_fixtures\\tree.rar", kPassword, true, 1},
      {L"rar_fixtures\\tree.rar", kPassword, true, 2},
      {L"rar_fixtures\\tree_solid.rar", "", true, 1},
      {L"rar_fixtures\\payload.rar", kPassword, false, 1},
      {L"rar_fixtures\\twice.rar", "", false, 1},
      {L"hostile_archives\\attributes.rar", "", true, 2},
      // An entry with a checksum error, entries with another password, an archive cut short.
      {L"rar_fixtures\\damaged.rar", "", false, 1},
      {L"rar_fixtures\\data_password.rar", "Wrong-pass12", false, 1},
      {L"rar_fixtures\\truncated.rar", kPassword, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << ToAnsi(FromWide(c.archive)) << " x" << c.times);
    const std::wstring archive = test_support::ProgramFolder() + c.archive;
    const TempFolder work;
    const std::wstring byLibrary = work / L"library\\";
    const std::wstring byComponent = work / L"component\\";
    bool libraryOk = true;
    bool componentOk = true;
    for (int run = 0; run < c.times; ++run) {
      libraryOk = LibraryExtracts(library->Functions(), archive, c.password, byLibrary);
      componentOk = ComponentExtracts(archive, c.password, byComponent);
    }
    EXPECT_EQ(componentOk, libraryOk);
    const Tree expected = ReadTree(byLibrary, c.folderTimes);
    const Tree written = ReadTree(byComponent, c.folderTimes);
    EXPECT_EQ(written, expected) << "component:" << DescribeTree(written)
                                 << "\nlibrary:" << DescribeTree(expected);
    MakeWritable(byLibrary);
    MakeWritable(byComponent);
  }
}

// What a test lays in the way gets the same time in both destinations.
void GiveFixedTime(const std::wstring& path) {
  const UniqueFileHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const FILETIME time = {0x12345678, 0x01D00000};
  ASSERT_TRUE(handle && SetFileTime(handle.Get(), nullptr, nullptr, &time));
}

// A target that cannot be made: a file the installation cannot open because a running program
// holds it, a folder where a file goes, a file where a folder goes. Each destination is laid
// out alike first; the call fails where the library's fails, and leaves the same tree.
TEST(ExtractedTreeTest, ATargetThatCannotBeMadeFailsTheArchiveAsItDoesForTheLibrary) {
  const auto library = UnrarLibrary::Load(u"unrar.dll");
  ASSERT_NE(library, nullptr);
  const struct {
    const char* name;
    const wchar_t* inTheWay;  // relative to the destination
    bool folder;              // a folder in the way, else a file
    bool held;                // the file held open without sharing, as a running program does
    bool extracted;
  } cases[] = {
      {"a file held open", L"Top.txt", false, true, false},
      {"a file held open in a folder", L"A\\B\\InB.txt", false, true, false},
      {"a folder where a file goes", L"Top.txt", true, false, false},
      {"a file where a folder goes", L"Docs", false, false, true},
  };
  const std::wstring archive = test_support::ProgramFolder() + L"rar_fixtures\\tree.rar";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder work;
    const std::wstring byLibrary = work / L"library\\";
    const std::wstring byComponent = work / L"component\\";
    std::vector<UniqueFileHandle> holds;
    for (const std::wstring& root : {byLibrary, byComponent}) {
      const std::wstring path = root + c.inTheWay;
      std::filesystem::create_directories(c.folder ? path : path.substr(0, path.rfind(L'\\')));
      if (!c.folder) test_support::WriteBytes(path, "in the way\r\n");
      GiveFixedTime(path);
      if (c.folder) continue;
      if (c.held) {
        holds.emplace_back(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holds.back());
      }
    }
    const bool libraryOk = LibraryExtracts(library->Functions(), archive, kPassword, byLibrary);
    const bool componentOk = ComponentExtracts(archive, kPassword, byComponent);
    holds.clear();
    EXPECT_EQ(libraryOk, c.extracted);
    EXPECT_EQ(componentOk, c.extracted);
    const Tree expected = ReadTree(byLibrary, true);
    const Tree written = ReadTree(byComponent, true);
    EXPECT_EQ(written, expected) << "component:" << DescribeTree(written)
                                 << "\nlibrary:" << DescribeTree(expected);
    MakeWritable(byLibrary);
    MakeWritable(byComponent);
  }
}

}  // namespace
}  // namespace kelvora::platform::win32
