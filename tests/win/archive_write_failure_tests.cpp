// A target the installation cannot write, met in the middle of an archive: a small drive that
// fills up, a read-only drive, a file a running program holds open. Each fails the archive with
// the installation's own message and its tag, asks the application to end, and leaves the tree
// the UnRAR library's own extraction leaves in the same place, with the same outcome.
//
// The drives come from tests/e2e/run_with_test_drives.sh: K: is a tmpfs of 16 MB, R: a
// read-only tmpfs holding one empty folder; both are made anew for every test, which also runs
// on a fresh prefix. Where the machine does not allow mounting, the cases on those drives say
// so and are skipped; the file held open runs everywhere.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helpers/extracted_tree.h"
#include "install/installed_files.h"
#include "install/payload_extraction.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/text_files_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

constexpr char kPassword[] = KELVORA_RAR_FIXTURE_PASSWORD;
// tree.rar holds a file of 24,000,000 bytes: more than the small drive has room for.
constexpr char16_t kArchive[] = u"tree.rar";

class RecordingBoxes final : public MessageBoxes {
 public:
  std::vector<std::u16string> texts;
  int Show(const MessageBoxRequest& request) override {
    texts.push_back(request.text);
    return kIdOk;
  }
};

// The installation's view without a window: the bars go nowhere; the end is asked for.
class QuietView final : public install::InstallationView {
 public:
  bool terminationRequested = false;
  void ShowProgressView() override {}
  void SetProgress(install::ProgressBar, int) override {}
  void Repaint() override {}
  void ProcessMessages() override {}
  WindowHandle MessageOwner() const override { return {}; }
  void ShowFinishView() override {}
  void RequestTermination() override { terminationRequested = true; }
};

enum class Place { kSmallDrive, kReadOnlyDrive, kFileHeldOpen };

struct FailureCase {
  const char* name;
  Place place;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ArchiveWriteFailure : public ::testing::TestWithParam<FailureCase> {
 protected:
  // Why the machine could not give the test drives, or nothing when it could.
  static std::optional<std::string> DrivesMissing() {
    char reason[512] = {};
    if (GetEnvironmentVariableA("KELVORA_TEST_DRIVES_MISSING", reason, sizeof reason) == 0) {
      return std::nullopt;
    }
    return std::string(reason);
  }

  // The folder each extraction goes to: the library's first, then the installation's.
  std::wstring Destination(Place place, const wchar_t* who) const {
    switch (place) {
      case Place::kSmallDrive:
        return std::wstring(L"K:\\") + who + L"\\";
      case Place::kReadOnlyDrive:
        return L"R:\\Existing Folder\\";
      case Place::kFileHeldOpen:
        return temp_ / who + L"\\";
    }
    return {};
  }

  // A file of the archive already in the destination, held open without sharing, as a running
  // program holds its own file.
  void HoldOpenIn(const std::wstring& destination) {
    ASSERT_TRUE(CreateDirectoryW(destination.c_str(), nullptr));
    test_support::WriteBytes(destination + L"Top.txt", "in use\r\n");
    {  // The same time in both destinations.
      const UniqueFileHandle file(CreateFileW((destination + L"Top.txt").c_str(), GENERIC_WRITE, 0,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
      const FILETIME time = {0x12345678, 0x01D00000};
      ASSERT_TRUE(file && SetFileTime(file.Get(), nullptr, nullptr, &time));
    }
    holds_.emplace_back(CreateFileW((destination + L"Top.txt").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holds_.back());
  }

  // The installation's own extraction of the fixture archive, as setup extracts "KCore.pak".
  bool InstallationExtracts(const std::wstring& destination) {
    install::PayloadExtraction extraction(
        {.archives = archives_,
         .boxes = boxes_,
         .textFiles = textFiles_,
         .view = view_,
         .installedFiles = list_,
         .clock = clock_,
         .archivePassword = kPassword},
        {.setupDir = FromWide(test_support::ProgramFolder() + L"rar_fixtures\\"),
         .installDir = FromWide(destination),
         .systemDir = FromWide(temp_ / L"System\\"),
         .language = lib::Language::kEnglish});
    return extraction.ExtractPayloadArchive(kArchive, FromWide(destination), u"(Core)");
  }

  test_support::TempFolder temp_;
  std::vector<UniqueFileHandle> holds_;
  RecordingBoxes boxes_;
  QuietView view_;
  Win32TextFiles textFiles_;
  Win32Collation collation_;
  Win32Clock clock_;
  Win32ArchiveFactory archives_;
  install::InstalledFiles list_{collation_};
};

TEST_P(ArchiveWriteFailure, FailsTheArchiveWithItsMessageLeavingWhatTheLibraryLeaves) {
  const FailureCase& c = GetParam();
  if (c.place != Place::kFileHeldOpen) {
    if (const std::optional<std::string> reason = DrivesMissing()) {
      std::printf("[ NOTE     ] NOT RUN: mounting the test drives is not permitted here (%s)\n",
                  reason->c_str());
      GTEST_SKIP() << "no test drives: " << *reason;
    }
    ASSERT_NE(GetDriveTypeW(c.place == Place::kSmallDrive ? L"K:\\" : L"R:\\"),
              static_cast<UINT>(DRIVE_NO_ROOT_DIR))
        << "run the program through tests/e2e/run_with_test_drives.sh";
  }
  const auto library = UnrarLibrary::Load(u"unrar.dll");
  ASSERT_NE(library, nullptr);
  const std::wstring archive =
      test_support::ProgramFolder() + L"rar_fixtures\\" + Wide(std::u16string(kArchive));

  // The library first; on the small drive its tree is read and removed again, so that the
  // installation meets the same free space.
  const std::wstring byLibrary = Destination(c.place, L"Library");
  if (c.place == Place::kFileHeldOpen) HoldOpenIn(byLibrary);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(LibraryExtracts(library->Functions(), archive, kPassword, byLibrary));
  Tree expected;
  if (c.place == Place::kSmallDrive) {
    expected = ReadTree(byLibrary, true);
    MakeWritable(byLibrary);
    test_support::RemoveFolderTree(byLibrary);
  }

  const std::wstring byInstallation = Destination(c.place, L"Installation");
  if (c.place == Place::kFileHeldOpen) HoldOpenIn(byInstallation);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(InstallationExtracts(byInstallation));
  EXPECT_EQ(boxes_.texts, std::vector<std::u16string>{u"Invalid archive file. (Core)"});
  EXPECT_TRUE(view_.terminationRequested);

  // A held file can be read only once it is let go.
  holds_.clear();
  if (c.place != Place::kSmallDrive) expected = ReadTree(byLibrary, true);
  const Tree written = ReadTree(byInstallation, true);
  EXPECT_EQ(written, expected) << "installation:" << DescribeTree(written)
                               << "\nlibrary:" << DescribeTree(expected);
  if (c.place == Place::kFileHeldOpen) {
    MakeWritable(byLibrary);
    MakeWritable(byInstallation);
  }
}

INSTANTIATE_TEST_SUITE_P(Target, ArchiveWriteFailure,
                         ::testing::Values(FailureCase{"SmallDriveFillsUp", Place::kSmallDrive},
                                           FailureCase{"ReadOnlyDrive", Place::kReadOnlyDrive},
                                           FailureCase{"FileHeldOpen", Place::kFileHeldOpen}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::platform::win32
