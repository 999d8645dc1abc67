// The RAR archive component against the real unrar.dll: archives made by rar at build time
// (see make_rar_fixtures.sh) are listed and extracted into temporary folders, and the events
// the component raises are recorded.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;
using test_support::TempFolder;

constexpr char kPassword[] = KELVORA_RAR_FIXTURE_PASSWORD;

// The entries of payload.rar that carry data, in the archive's order, with their sizes.
struct PayloadFile {
  std::u16string name;
  std::int64_t size;
};
const PayloadFile kPayloadFiles[] = {
    {u"Readme.txt", 184}, {u"Help\\Help.htm", 4092}, {u"Data\\Big.bin", 6'500'000}};
constexpr std::int64_t kPayloadBytes = 184 + 4092 + 6'500'000;

std::u16string U16(const std::wstring& text) { return FromWide(text); }

std::wstring FixturePath(std::wstring_view name) {
  return test_support::ProgramFolder() + L"rar_fixtures\\" + std::wstring(name);
}

// A fixture copied into `folder`, so that a test may rename, move or delete it.
std::wstring CopyFixture(std::wstring_view name, const std::wstring& folder) {
  const std::wstring target = folder + std::wstring(name);
  test_support::CopyFromProgramFolder(L"rar_fixtures\\" + std::wstring(name), target);
  return target;
}

std::int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

struct PasswordRequest {
  bool headerPassword;
  std::u16string fileName;
};
struct Progress {
  std::u16string fileName;
  std::int64_t archiveTotal, archiveDone, fileTotal, fileDone;
};
struct Replace {
  ArchiveReplaceData existing, incoming;
};

// Answers as the settings below say and records every event in the order raised.
class RecordingEvents final : public ArchiveEvents {
 public:
  void OnPasswordRequired(bool headerPassword, const std::u16string& fileName,
                          std::string& newPassword, bool& cancel) override {
    EXPECT_TRUE(newPassword.empty());
    EXPECT_FALSE(cancel);
    order.push_back('P');
    passwords.push_back({headerPassword, fileName});
    if (throwOnPassword) throw std::runtime_error("password handler failed");
    newPassword = password;
    cancel = cancelPassword;
  }
  void OnReplace(const ArchiveReplaceData& existing, const ArchiveReplaceData& incoming,
                 ArchiveReplaceAction& action) override {
    EXPECT_EQ(action, ArchiveReplaceAction::kSkip);
    order.push_back('R');
    replaces.push_back({existing, incoming});
    action = replaceAction;
  }
  void OnProgress(const std::u16string& fileName, std::int64_t archiveBytesTotal,
                  std::int64_t archiveBytesDone, std::int64_t fileBytesTotal,
                  std::int64_t fileBytesDone) override {
    order.push_back('D');
    progress.push_back(
        {fileName, archiveBytesTotal, archiveBytesDone, fileBytesTotal, fileBytesDone});
    if (throwOnProgress) throw std::runtime_error("progress handler failed");
  }

  std::string password = kPassword;
  bool cancelPassword = false;
  bool throwOnPassword = false;
  bool throwOnProgress = false;
  ArchiveReplaceAction replaceAction = ArchiveReplaceAction::kOverwrite;

  std::string order;  // P, R, D for each event
  std::vector<PasswordRequest> passwords;
  std::vector<Replace> replaces;
  std::vector<Progress> progress;
};

class RarArchiveTest : public ::testing::Test {
 protected:
  std::unique_ptr<Archive> Component(bool forceTestToEnd = true,
                                     std::u16string dllName = u"unrar.dll") {
    ArchiveSettings settings;
    settings.dllName = std::move(dllName);
    settings.forceTestToEnd = forceTestToEnd;
    return factory_.Create(settings, events_);
  }
  // Forced to the end, raising its events to a recorder of the caller's.
  std::unique_ptr<Archive> ComponentFor(RecordingEvents& events) {
    ArchiveSettings settings;
    settings.dllName = u"unrar.dll";
    settings.forceTestToEnd = true;
    return factory_.Create(settings, events);
  }

  Win32ArchiveFactory factory_;
  RecordingEvents events_;
  TempFolder temp_;
};

TEST_F(RarArchiveTest, ExtractsAnArchiveWithEncryptedHeadersWholeRaisingItsEventsInOrder) {
  const std::wstring archive = FixturePath(L"payload.rar");
  const std::wstring destination = temp_ / L"Install";  // no trailing backslash
  auto component = Component();

  ASSERT_TRUE(component->Open(ToAnsi(U16(archive))));
  // Listing asks for the headers' password, once, naming the archive; no data is unpacked.
  ASSERT_EQ(events_.passwords.size(), 1U);
  EXPECT_TRUE(events_.passwords[0].headerPassword);
  EXPECT_EQ(events_.passwords[0].fileName, U16(archive));
  EXPECT_EQ(events_.order, "P");

  ASSERT_TRUE(component->Extract(U16(destination), true));
  ASSERT_EQ(events_.passwords.size(), 2U);
  EXPECT_FALSE(events_.passwords[1].headerPassword);
  EXPECT_EQ(events_.passwords[1].fileName, U16(archive));
  EXPECT_TRUE(events_.replaces.empty());
  // The password first, then only progress: the empty file and the folder raise none.
  EXPECT_EQ(events_.order.substr(0, 2), "PP");
  EXPECT_EQ(events_.order.find_first_not_of('D', 2), std::string::npos);

  // Each file's blocks in archive order, every figure consistent; Big.bin in several blocks.
  std::int64_t archiveDone = 0;
  std::size_t event = 0;
  for (const PayloadFile& file : kPayloadFiles) {
    std::int64_t fileDone = 0;
    std::size_t blocks = 0;
    while (event < events_.progress.size() && events_.progress[event].fileName == file.name) {
      const Progress& p = events_.progress[event++];
      EXPECT_GT(p.fileDone, fileDone);
      archiveDone += p.fileDone - fileDone;
      fileDone = p.fileDone;
      EXPECT_EQ(p.archiveTotal, kPayloadBytes);
      EXPECT_EQ(p.archiveDone, archiveDone);
      EXPECT_EQ(p.fileTotal, file.size);
      ++blocks;
    }
    EXPECT_EQ(fileDone, file.size) << testing::PrintToString(file.name);
    EXPECT_EQ(FileSize(destination + L"\\" + Wide(file.name)), file.size);
    if (file.size > 4'000'000) {
      EXPECT_GT(blocks, 1U);
    }
  }
  EXPECT_EQ(event, events_.progress.size()) << "progress for an entry without data";
  EXPECT_EQ(archiveDone, kPayloadBytes);

  EXPECT_EQ(ReadBytes(destination + L"\\Readme.txt").value_or("").substr(0, 24),
            "Line 1 of the readme.\r\nL");
  EXPECT_EQ(FileSize(destination + L"\\Empty.txt"), 0);
  EXPECT_TRUE(Exists(destination + L"\\Docs", PathKind::kFolder));
}

TEST_F(RarArchiveTest, ExtractsIntoAPersianFolderButCannotOpenFromOne) {
  const std::wstring persian = temp_ / L"\u067e\u0648\u0634\u0647 \u0641\u0627\u0631\u0633\u06cc";
  ASSERT_TRUE(CreateDirectoryW(persian.c_str(), nullptr));
  auto component = Component();

  // The destination goes to the library as UTF-16.
  ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));
  EXPECT_TRUE(component->Extract(U16(persian + L"\\"), true));
  EXPECT_EQ(FileSize(persian + L"\\Help\\Help.htm"), 4092);

  // The archive's path goes as ANSI text, in which the Persian letters become '?'.
  const std::wstring archive = CopyFixture(L"payload.rar", persian + L"\\");
  BOOL usedDefault = FALSE;
  WideCharToMultiByte(CP_ACP, 0, archive.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
  if (!usedDefault) GTEST_SKIP() << "the ANSI code page " << GetACP() << " has Persian letters";
  events_.progress.clear();
  EXPECT_TRUE(component->Open(ToAnsi(U16(archive))));  // the library itself is fine
  EXPECT_FALSE(component->Extract(U16(temp_ / L"Other"), true));
  EXPECT_TRUE(events_.progress.empty());
  EXPECT_FALSE(Exists(temp_ / L"Other\\Readme.txt"));
}

// Into a folder that did not exist, the one file stored twice (in two letter cases) still
// meets the first copy: the second asks, and what the handler answers decides the content.
TEST_F(RarArchiveTest, AFileStoredTwiceMeetsItsFirstCopyInANewFolder) {
  const struct {
    ArchiveReplaceAction action;
    const char* content;
  } cases[] = {
      {ArchiveReplaceAction::kOverwrite, "second, longer\n"},
      {ArchiveReplaceAction::kSkip, "first\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    TempFolder parent;
    const std::wstring destination = parent / L"New\\Folder";  // neither level exists yet
    RecordingEvents events;
    events.replaceAction = c.action;
    const auto component = ComponentFor(events);
    ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"twice.rar")))));
    EXPECT_TRUE(component->Extract(U16(destination), true));

    ASSERT_EQ(events.replaces.size(), 1U);
    EXPECT_EQ(events.replaces[0].existing.fileName, U16(destination + L"\\SUB\\same.TXT"));
    EXPECT_EQ(events.replaces[0].existing.size, 6);
    EXPECT_EQ(events.replaces[0].incoming.fileName, u"SUB\\same.TXT");
    EXPECT_EQ(ReadBytes(destination + L"\\Sub\\Same.txt").value_or(""), c.content);
    EXPECT_EQ(ReadBytes(destination + L"\\Sub\\Other.txt").value_or(""), "other\n");
  }
}

TEST_F(RarArchiveTest, AnExistingFileIsReplacedOnlyWhenTheHandlerSaysSo) {
  const struct {
    ArchiveReplaceAction action;
    bool extracted;  // the result of the extract call
    const char* helpContent;
    bool laterEntriesExtracted;
  } cases[] = {
      {ArchiveReplaceAction::kOverwrite, true, "<p>Help line 1</p>\n", true},
      {ArchiveReplaceAction::kSkip, true, "old", true},
      {ArchiveReplaceAction::kCancel, false, "old", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    TempFolder destination;
    ASSERT_TRUE(CreateDirectoryW((destination / L"Help").c_str(), nullptr));
    test_support::WriteBytes(destination / L"Help\\Help.htm", "old");
    RecordingEvents events;
    events.replaceAction = c.action;
    const auto component = ComponentFor(events);

    ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));
    EXPECT_EQ(component->Extract(U16(destination.Path()), true), c.extracted);

    ASSERT_EQ(events.replaces.size(), 1U);
    const Replace& r = events.replaces[0];
    EXPECT_EQ(r.existing.fileName, U16(destination / L"Help\\Help.htm"));
    EXPECT_EQ(r.existing.size, 3);
    EXPECT_GT(r.existing.modified, 0);
    EXPECT_EQ(r.incoming.fileName, u"Help\\Help.htm");
    EXPECT_EQ(r.incoming.size, 4092);
    // Stored as 2024-03-01 12:00 of the build machine's zone: within a day of it (UTC).
    const std::int64_t stored = 133'537'680'000'000'000;  // 2024-03-01 12:00 UTC
    EXPECT_NEAR(static_cast<double>(r.incoming.modified), static_cast<double>(stored),
                864'000'000'000.0);
    // Asked about before its data is unpacked; the entry before it was unpacked already.
    EXPECT_EQ(events.order.substr(0, 4), "PPDR");

    const std::string help = ReadBytes(destination / L"Help\\Help.htm").value_or("");
    EXPECT_EQ(help.substr(0, std::string(c.helpContent).size()), c.helpContent);
    EXPECT_EQ(Exists(destination / L"Data\\Big.bin"), c.laterEntriesExtracted);
  }
}

TEST_F(RarArchiveTest, FailingEntriesAreReportedAndTheRestIsExtractedWhenForcedToTheEnd) {
  const struct {
    const wchar_t* archive;
    const char* password;
    bool forceTestToEnd;
    std::vector<std::wstring> extracted;  // relative to the destination
    std::vector<std::wstring> absent;
  } cases[] = {
      // Headers and data with another password: nothing can be read.
      {L"payload.rar", "Wrong-pass12", true, {}, {L"Readme.txt", L"Docs"}},
      // Data with another password: each entry is given it once and fails.
      {L"data_password.rar", "Wrong-pass12", true, {}, {L"A.txt", L"Sub\\B.txt"}},
      // Cut inside Big.bin: the entries before it are whole.
      {L"truncated.rar", kPassword, true, {L"Readme.txt", L"Help\\Help.htm"}, {L"Empty.txt"}},
      // A checksum error in the middle entry.
      {L"damaged.rar", "", true, {L"First.txt", L"Last.txt"}, {}},
      {L"damaged.rar", "", false, {L"First.txt"}, {L"Last.txt"}},
      // An entry stored as "..\Escape.txt" is never written, neither inside nor above.
      {L"escape.rar",
       "",
       true,
       {L"Before.txt", L"After.txt"},
       {L"..\\Escape.txt", L"Escape.txt", L"..\\..\\Escape.txt"}},
      {L"escape.rar", "", false, {L"Before.txt"}, {L"..\\Escape.txt", L"After.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << ToAnsi(U16(c.archive)) << " password=" << c.password
                                    << " force=" << c.forceTestToEnd);
    TempFolder outer;
    const std::wstring destination = outer / L"Out\\";
    RecordingEvents events;
    events.password = c.password;
    ArchiveSettings settings;
    settings.dllName = u"unrar.dll";
    settings.forceTestToEnd = c.forceTestToEnd;
    const auto component = factory_.Create(settings, events);

    ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(c.archive)))));
    EXPECT_FALSE(component->Extract(U16(destination), true));
    for (const std::wstring& name : c.extracted) {
      EXPECT_TRUE(Exists(destination + name)) << ToAnsi(U16(name));
    }
    for (const std::wstring& name : c.absent) {
      EXPECT_FALSE(Exists(destination + name)) << ToAnsi(U16(name));
    }
    // A wrong password is given once for each call or entry, not again and again.
    EXPECT_LE(events.passwords.size(), 3U);
  }
}

TEST_F(RarArchiveTest, EncryptedDataAloneIsAskedForOnceNamingTheFirstEntry) {
  auto component = Component();
  ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"data_password.rar")))));
  EXPECT_TRUE(events_.passwords.empty());  // the headers are readable
  EXPECT_TRUE(component->Extract(U16(temp_.Path()), true));
  ASSERT_EQ(events_.passwords.size(), 1U);  // the library keeps the password for the rest
  EXPECT_FALSE(events_.passwords[0].headerPassword);
  EXPECT_EQ(events_.passwords[0].fileName, u"A.txt");
  EXPECT_EQ(ReadBytes(temp_ / L"Sub\\B.txt"), std::optional<std::string>("entry b\n"));
}

TEST_F(RarArchiveTest, ACancelledPasswordAbandonsTheArchive) {
  const struct {
    const wchar_t* archive;
    std::size_t requests;
    const wchar_t* laterEntry;
  } cases[] = {
      // Once for each call: listing cannot read the headers, yet the library is usable.
      {L"payload.rar", 2, L"Help\\Help.htm"},
      // Once, for the first entry: the entries after it are not tried, though forced to the end.
      {L"data_password.rar", 1, L"Sub\\B.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToAnsi(U16(c.archive)));
    TempFolder destination;
    RecordingEvents events;
    events.cancelPassword = true;
    const auto component = ComponentFor(events);
    ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(c.archive)))));
    EXPECT_FALSE(component->Extract(U16(destination.Path()), true));
    EXPECT_EQ(events.passwords.size(), c.requests);
    EXPECT_TRUE(events.progress.empty());
    EXPECT_FALSE(Exists(destination / c.laterEntry));
  }
}

TEST_F(RarArchiveTest, WithoutFoldersEveryFileLandsInTheDestinationItself) {
  auto component = Component();
  ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));
  EXPECT_TRUE(component->Extract(U16(temp_.Path()), false));
  EXPECT_EQ(FileSize(temp_ / L"Help.htm"), 4092);
  EXPECT_EQ(FileSize(temp_ / L"Big.bin"), 6'500'000);
  EXPECT_FALSE(Exists(temp_ / L"Help"));
  EXPECT_FALSE(Exists(temp_ / L"Docs"));
  // Progress still names the entries as stored.
  EXPECT_EQ(events_.progress.at(1).fileName, u"Help\\Help.htm");
}

TEST_F(RarArchiveTest, WithoutTheLibraryOrAnOpenedArchiveNothingWorks) {
  auto missing = Component(true, u"no_such_unrar.dll");
  EXPECT_FALSE(missing->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));
  EXPECT_FALSE(missing->Extract(U16(temp_.Path()), true));

  // A library without the archive functions: the system's own kernel32.
  auto wrong = Component(true, u"kernel32.dll");
  EXPECT_FALSE(wrong->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));

  auto unopened = Component();
  EXPECT_FALSE(unopened->Extract(U16(temp_.Path()), true));
  EXPECT_TRUE(events_.order.empty());
  EXPECT_FALSE(Exists(temp_ / L"Readme.txt"));
}

TEST_F(RarArchiveTest, AnExceptionOfAHandlerLeavesTheCallClosedAndReachesTheCaller) {
  const struct {
    bool inPassword;    // else in the progress handler
    bool duringOpen;    // else during the extract call
    const char* order;  // the events raised, the last one threw
  } cases[] = {{true, true, "P"}, {true, false, "PP"}, {false, false, "PPD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "password=" << c.inPassword << " open=" << c.duringOpen);
    TempFolder folder;
    const std::wstring archive = CopyFixture(L"payload.rar", folder.Path());
    RecordingEvents events;
    ArchiveSettings settings;
    settings.dllName = u"unrar.dll";
    const auto component = factory_.Create(settings, events);
    if (!c.duringOpen) {
      ASSERT_TRUE(component->Open(ToAnsi(U16(archive))));
    }
    events.throwOnPassword = c.inPassword;
    events.throwOnProgress = !c.inPassword;

    if (c.duringOpen) {
      EXPECT_THROW(component->Open(ToAnsi(U16(archive))), std::runtime_error);
    } else {
      EXPECT_THROW(component->Extract(U16(folder / L"Out"), true), std::runtime_error);
    }
    // Nothing after the exception: the library was told to stop at once.
    EXPECT_EQ(events.order, c.order);
    // The archive is closed again (an open file could not be deleted) ...
    EXPECT_TRUE(DeleteFileW(archive.c_str())) << "error " << GetLastError();
    // ... and the component still works.
    events.throwOnPassword = events.throwOnProgress = false;
    ASSERT_TRUE(component->Open(ToAnsi(U16(FixturePath(L"payload.rar")))));
    EXPECT_TRUE(component->Extract(U16(folder / L"Again"), true));
  }
}

}  // namespace
}  // namespace kelvora::platform::win32
