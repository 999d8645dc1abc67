// The shell adapter against the real shell: folders compared with what SHGetFolderPathW
// reports, links written by the program and read back through the shell's own link object.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "lib/shell_folders.h"
#include "platform/os_error.h"
#include "platform/utf.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using platform::win32::ComPtr;
using platform::win32::FromWide;
using platform::win32::Wide;
using test_support::Exists;
using test_support::TempFolder;
using test_support::WriteBytes;
namespace csidl = platform::csidl;

// Written as escapes, so the four letters survive whatever encoding the compiler assumes for the
// source.
const std::wstring kPersianWord = L"\u06A9\u0644\u0645\u0647";

// Asks the shell directly, so the adapter's answer is checked against a second source. A failed
// call gives an empty string; two failures would therefore compare equal, and callers also check
// the ending or that the path is not empty.
std::wstring FolderPathOracle(int folder) {
  wchar_t path[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// A file outside the temporary folder that a test creates: deleted when the test ends,
// whatever its outcome.
class DeletedAtEnd {
 public:
  explicit DeletedAtEnd(std::wstring path) : path_(std::move(path)) {}
  ~DeletedAtEnd() { DeleteFileW(path_.c_str()); }
  // A copy would delete the same file a second time, at the end of its own life.
  DeletedAtEnd(const DeletedAtEnd&) = delete;
  DeletedAtEnd& operator=(const DeletedAtEnd&) = delete;

 private:
  std::wstring path_;
};

struct LinkContents {
  std::wstring target, workingFolder, description, arguments;
};

// Reads a link file through the shell's own link object; nothing when it cannot be loaded.
std::optional<LinkContents> ReadLink(const std::wstring& file) {
  // Both pointers are interfaces of one link object: Load through IPersistFile fills the object,
  // and the getters of IShellLinkW then read what was loaded.
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persisted;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.Receive())) ||
      FAILED(link.As(IID_IPersistFile, persisted)) ||
      FAILED(persisted->Load(file.c_str(), STGM_READ))) {
    return std::nullopt;
  }
  wchar_t text[INFOTIPSIZE] = {};
  const int size = static_cast<int>(std::size(text));
  LinkContents contents;
  // SLGP_RAWPATH asks for the path as the link stores it, with any environment variables left
  // unexpanded.
  link->GetPath(text, size, nullptr, SLGP_RAWPATH);
  contents.target = text;
  // The buffer serves all four reads. Emptying it first means that a getter which writes nothing
  // leaves an empty field, not the text of the field before.
  text[0] = L'\0';
  link->GetWorkingDirectory(text, size);
  contents.workingFolder = text;
  text[0] = L'\0';
  link->GetDescription(text, size);
  contents.description = text;
  text[0] = L'\0';
  link->GetArguments(text, size);
  contents.arguments = text;
  return contents;
}

class ShellTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without COM.
  void SetUp() override { ASSERT_TRUE(com_.Initialized()); }

  // Members are built in this order and destroyed in reverse, so the apartment exists before the
  // shell adapter and outlasts it.
  platform::win32::ComApartment com_;
  platform::win32::Win32Shell shell_;
};

TEST_F(ShellTest, SpecialFoldersAreTheShellsPathsWithoutATrailingBackslash) {
  const struct {
    int csidl;
    std::wstring ending;  // the part that does not depend on the user's name
  } cases[] = {
      {csidl::kProgramFiles, L"C:\\Program Files"},
      {csidl::kCommonDesktopDirectory, L"C:\\users\\Public\\Desktop"},
      {csidl::kPrograms, L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {csidl::kDesktopDirectory, L"\\Desktop"},
      {csidl::kCommonStartMenu, L"\\Microsoft\\Windows\\Start Menu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csidl);
    const std::wstring path = Wide(lib::GetSpecialFolder(shell_, c.csidl));
    EXPECT_EQ(path, FolderPathOracle(c.csidl));
    EXPECT_TRUE(path.ends_with(c.ending)) << ::testing::PrintToString(path);
  }
}

// A folder without a path is an ordinary answer here: the result is an empty text, and an
// exception would fail the test.
TEST_F(ShellTest, FoldersOutsideTheFileSystemAndUnknownOnesAreEmpty) {
  const int cases[] = {
      CSIDL_DRIVES,    // the computer: a folder of the shell without a path
      CSIDL_CONTROLS,  // the control panel
      0x00FF,          // no such folder
  };
  for (const int folder : cases) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(lib::GetSpecialFolder(shell_, folder), u"");
  }
}

TEST_F(ShellTest, SystemDirIsTheSystemFolderWithOneTrailingBackslash) {
  wchar_t folder[MAX_PATH + 1] = {};
  ASSERT_NE(GetSystemDirectoryW(folder, MAX_PATH + 1), 0u);
  const std::u16string systemDir = lib::GetSystemDir(shell_);
  // The system reports its folder without a closing backslash, so `C:\windows\system32` must come
  // back as `C:\windows\system32\`. The next check catches a doubled one.
  EXPECT_EQ(systemDir, FromWide(folder) + u"\\");
  EXPECT_FALSE(systemDir.ends_with(u"\\\\"));
}

TEST_F(ShellTest, WindowsDriveIsTheFirstLetterOfTheWindowsFolder) {
  wchar_t folder[MAX_PATH + 1] = {};
  ASSERT_NE(GetWindowsDirectoryW(folder, MAX_PATH + 1), 0u);
  const char16_t drive = lib::GetWindowsDrive(shell_);
  EXPECT_EQ(drive, static_cast<char16_t>(folder[0]));
  // Either letter case is accepted. The cast makes a failure print the character's code, such as
  // 68 for D.
  EXPECT_TRUE(drive == u'C' || drive == u'c') << static_cast<int>(drive);
}

class ShortcutTest : public ShellTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that call. The file is then still
    // written, but the test body is skipped.
    ShellTest::SetUp();
    WriteBytes(target_, "MZ");
  }
  // The working folder is not among the arguments the tests pass to CreateShortcut, yet the link
  // must hold the target's own folder. The ASSERT returns from this helper only, before the empty
  // optional would be read; the calling test goes on.
  void ExpectLinkToTarget(const std::wstring& file, const std::u16string& description,
                          const std::u16string& arguments) {
    const std::optional<LinkContents> link = ReadLink(file);
    ASSERT_TRUE(link.has_value()) << "no readable link at " << ::testing::PrintToString(file);
    EXPECT_EQ(link->target, target_);
    EXPECT_EQ(link->workingFolder, folder_.Path());
    EXPECT_EQ(FromWide(link->description), description);
    EXPECT_EQ(FromWide(link->arguments), arguments);
  }

  // Must stay above target_, whose initialiser uses the folder's path.
  const TempFolder folder_;
  const std::wstring target_ = folder_ / L"Kelvora.exe";
};

TEST_F(ShortcutTest, OnTheCommonDesktop) {
  const std::wstring desktop = FolderPathOracle(CSIDL_COMMON_DESKTOPDIRECTORY);
  // With an empty desktop path the file name would become `\Kelvora Test.lnk`, in the root of the
  // current drive, and the cleanup would aim there too.
  ASSERT_FALSE(desktop.empty());
  const std::wstring file = desktop + L"\\Kelvora Test.lnk";
  // Set up before the link is made, so the shared desktop is cleared even when the creation throws
  // or a check fails.
  const DeletedAtEnd cleanup(file);

  // With true as the last argument the name is taken relative to the common desktop, and its
  // leading backslash joins the two. The other tests pass false and a full path.
  lib::CreateShortcut(shell_, FromWide(target_), u"", u"", u"\\Kelvora Test.lnk", true);
  ExpectLinkToTarget(file, u"", u"");
}

TEST_F(ShortcutTest, AtAFullPath) {
  const struct {
    const char* name;
    std::wstring fileName;
    std::u16string description, arguments;
  } cases[] = {
      {"empty texts", L"Kelvora.lnk", u"", u""},
      {"Persian name and texts", kPersianWord + L".lnk", FromWide(kPersianWord), u"/lang fa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring file = folder_ / c.fileName;
    lib::CreateShortcut(shell_, FromWide(target_), c.description, c.arguments, FromWide(file),
                        false);
    ExpectLinkToTarget(file, c.description, c.arguments);
  }
}

// An unwritable link file is passed over in silence, unlike a link object that cannot be created,
// which raises an OsError. The last check shows that the missing folder is not made on the way.
TEST_F(ShortcutTest, IntoAMissingFolderWritesNothingAndRaisesNothing) {
  const std::wstring file = folder_ / L"missing\\Kelvora.lnk";
  EXPECT_NO_THROW(lib::CreateShortcut(shell_, FromWide(target_), u"", u"", FromWide(file), false));
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(folder_ / L"missing"));
}

// A thread that never initialised COM cannot create the link object: the error names its class.
TEST_F(ShortcutTest, WithoutComTheErrorNamesTheLinkClass) {
  const std::wstring file = folder_ / L"Kelvora.lnk";
  std::optional<std::u16string> message;
  std::uint32_t code = 0;
  // COM is initialised per thread, so the fixture's apartment does not cover this one. That holds
  // only while the process has no multithreaded apartment: a new thread would belong to it
  // implicitly, and the creation would succeed.
  std::thread withoutCom([&] {
    platform::win32::Win32Shell shell;
    // An exception that left the thread's function would end the whole test program, so the error
    // is caught here and handed over in the captured variables.
    try {
      lib::CreateShortcut(shell, FromWide(target_), u"", u"", FromWide(file), false);
    } catch (const platform::OsError& error) {
      message = error.Message();
      code = error.Code();
    }
  });
  // Joining first makes it safe to read what the thread wrote to message and code.
  withoutCom.join();
  ASSERT_TRUE(message.has_value()) << "no error raised";
  // The constant is a negative HRESULT; the cast compares the same 32 bits as unsigned.
  EXPECT_EQ(code, static_cast<std::uint32_t>(CO_E_NOTINITIALIZED));
  // This is the text form of CLSID_ShellLink, the class ReadLink also creates.
  EXPECT_NE(message->find(u"{00021401-0000-0000-C000-000000000046}"), std::u16string::npos)
      << platform::Utf16ToUtf8(*message);
  EXPECT_FALSE(Exists(file));
}

}  // namespace
}  // namespace kelvora::wintest
