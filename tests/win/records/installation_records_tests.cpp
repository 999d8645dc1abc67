// CreateShortcuts and WriteProductRecords against the prefix's real special folders and
// registry: links read back through the shell's own link object, Config.INI through the
// system's reader, registry values through the raw API. A product name of each test's own
// keeps its links and keys apart; everything made is removed at the end.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install/installed_files.h"
#include "install/product_records.h"
#include "install/shortcuts.h"
#include "install/uninstall_entry.h"
#include "lib/shell_folders.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/wide_text.h"
#include "records/registry_oracle.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"
#include "support/unique_token.h"

namespace kelvora::wintest {
namespace {

using platform::win32::ComPtr;
using platform::win32::FromWide;
using platform::win32::Wide;
using test_support::Exists;
using test_support::PathKind;
namespace csidl = platform::csidl;

// Names of the two extra links in the program group, written as escapes so that the source file's
// encoding cannot change them. They are the same in each test: only the group folder, which
// carries the test's own product name, keeps these links apart from others.
const std::wstring kUninstallerName = L"\u0628\u0627\u0632 \u0646\u0635\u0628";
const std::wstring kHelpName = L"\u0631\u0627\u0647\u0646\u0645\u0627";

// The two link properties that the tests compare, as plain strings; an empty one means the shell
// gave nothing back.
struct LinkContents {
  std::wstring target, workingFolder;
};

// Reads a link file through the shell's own link object; nothing when it cannot be loaded.
std::optional<LinkContents> ReadLink(const std::wstring& file) {
  // COM must already be initialized on this thread, which the fixture's com_ sees to.
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persisted;
  // The steps depend on each other, and || stops at the first failure: the link object is made,
  // asked for its file interface, then loaded through that. Both interfaces belong to one object,
  // so what Load reads is what link reports below.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.Receive())) ||
      FAILED(link.As(IID_IPersistFile, persisted)) ||
      FAILED(persisted->Load(file.c_str(), STGM_READ))) {
    return std::nullopt;
  }
  wchar_t text[MAX_PATH + 1] = {};
  LinkContents contents;
  // SLGP_RAWPATH asks for the path as the link stores it, with environment variables left
  // unexpanded, so the comparison is with what was written.
  link->GetPath(text, MAX_PATH + 1, nullptr, SLGP_RAWPATH);
  contents.target = text;
  // Emptied between the calls, so that a GetWorkingDirectory that writes nothing gives an empty
  // string and not the target again.
  text[0] = L'\0';
  link->GetWorkingDirectory(text, MAX_PATH + 1);
  contents.workingFolder = text;
  return contents;
}

// Gives the folder's current path, not its default one, or an empty string on failure. Callers add
// the separating backslash themselves, so an empty result would turn "\\Marvestel" into a path at
// the root of the drive.
std::wstring Folder(int id) {
  wchar_t path[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// The default "<missing>" tells a key that is not there from one with an empty value. The returned
// length leaves out the terminating NUL, so the view holds the text alone.
std::u16string ConfigValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[2048] = {};
  const DWORD length = GetPrivateProfileStringW(
      section, key, L"<missing>", buffer, static_cast<DWORD>(std::size(buffer)), file.c_str());
  return FromWide(std::wstring_view(buffer, length));
}

// A product installed into a temporary folder, its files in place. The maker's folder and key
// are shared with any other product of the maker: what the test adds there goes at the end,
// what was there stays.
class InstallationRecordsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test's body, but TearDown still runs, so the clean-up has to
  // cope with things that were never made.
  void SetUp() override {
    ASSERT_TRUE(com_.Initialized());
    // maker_ and group_ are built from programs_, so without it the links would be looked for in
    // the wrong place.
    ASSERT_FALSE(programs_.empty());
    test_support::WriteBytes(installDir_ / L"UnInst.exe", "MZ");
    ASSERT_TRUE(CreateDirectoryW((installDir_ / L"Bin").c_str(), nullptr));
    test_support::WriteBytes(installDir_ / L"Bin\\Vantrel.exe", "MZ");
    ASSERT_TRUE(CreateDirectoryW((installDir_ / L"Help").c_str(), nullptr));
    test_support::WriteBytes(installDir_ / L"Help\\Help.htm", "<html></html>");
    request_.installDir = FromWide(installDir_.Path());
    request_.setupDir = request_.installDir;
    request_.appName = FromWide(appName_);
    request_.linkName = FromWide(linkName_);
    // Relative to the install folder: the tests expect links and DisplayIcon to hold the install
    // folder followed by this.
    request_.linkExe = u"Bin\\Vantrel.exe";
    request_.displayVersion = u"1.0.0";
    request_.publisher = u"Marvestel";
  }

  // Works from the inside out, because RemoveDirectoryW removes only an empty folder: the links
  // first, then the group, then the maker's folder. Results are ignored, since a test makes only
  // some of these things or may have stopped early.
  void TearDown() override {
    DeleteFileW((commonDesktop_ + L"\\" + linkName_ + L".lnk").c_str());
    for (const std::wstring& name : {linkName_, kUninstallerName, kHelpName}) {
      DeleteFileW((group_ + L"\\" + name + L".lnk").c_str());
    }
    RemoveDirectoryW(group_.c_str());
    if (!makerFolderExisted_) RemoveDirectoryW(maker_.c_str());
    DeleteKeyTree(Wide(install::UninstallKeyPath(request_.appName)));
    DeleteStoredValue(L"Software\\Marvestel", appName_.c_str());
    // DeleteKeyTree takes everything below the key, unlike RemoveDirectoryW, which refuses a
    // folder in use. The flag alone keeps other products' values, so it must be checked before
    // this call.
    if (!makerKeyExisted_) DeleteKeyTree(L"Software\\Marvestel");
  }

  // The expected paths append names to this directly, as in InstallDir() + L"UnInst.exe", so it
  // has to end with a backslash.
  std::wstring InstallDir() const { return installDir_.Path(); }

  // Members are built in the order declared and destroyed in reverse: with com_ first, COM is
  // ready before the shell object exists and outlasts it.
  platform::win32::ComApartment com_;
  platform::win32::Win32Shell shell_;
  platform::win32::Win32FileSystem files_;
  platform::win32::Win32IniFiles iniFiles_;
  platform::win32::Win32Registry registry_;
  platform::win32::Win32Collation collation_;
  const test_support::TempFolder installDir_;
  // Two different tokens, so that mixing up the product's name and the link's name shows. The
  // group folder, the uninstall key and the paths in Config.INI are expected with appName_, the
  // product's link files with linkName_.
  const std::wstring appName_ = test_support::UniqueToken(L"Kelvora Records");
  const std::wstring linkName_ = test_support::UniqueToken(L"Kelvora Link");
  const std::wstring programs_ = Folder(CSIDL_PROGRAMS);
  const std::wstring commonDesktop_ = Folder(CSIDL_COMMON_DESKTOPDIRECTORY);
  // maker_ needs programs_, group_ needs maker_ and the flag below needs maker_, so these
  // declarations must keep their order.
  const std::wstring maker_ = programs_ + L"\\Marvestel";
  const std::wstring group_ = maker_ + L"\\" + appName_;
  // Both flags are taken while the fixture is built, before the test can create anything; taken
  // later, they would make TearDown leave the test's own folder and key behind.
  const bool makerFolderExisted_ = Exists(maker_, PathKind::kFolder);
  const bool makerKeyExisted_ = KeyExists(L"Software\\Marvestel");
  install::InstallationRequest request_;
};

TEST_F(InstallationRecordsTest, ShortcutsOnTheCommonDesktopAndInTheProgramGroup) {
  install::InstalledFiles installed(collation_);
  install::CreateShortcuts(request_, shell_, files_, installed);

  const std::wstring product = InstallDir() + L"Bin\\Vantrel.exe";
  // The order matters: the expected entries below pick these rows by index, the desktop link first
  // and the three group links after it.
  const struct {
    std::wstring file, target, workingFolder;
  } links[] = {
      {commonDesktop_ + L"\\" + linkName_ + L".lnk", product, InstallDir() + L"Bin\\"},
      {group_ + L"\\" + linkName_ + L".lnk", product, InstallDir() + L"Bin\\"},
      {group_ + L"\\" + kUninstallerName + L".lnk", InstallDir() + L"UnInst.exe", InstallDir()},
      {group_ + L"\\" + kHelpName + L".lnk", InstallDir() + L"Help\\Help.htm",
       InstallDir() + L"Help\\"},
  };
  for (const auto& link : links) {
    SCOPED_TRACE(test_support::Utf8(link.file));
    const std::optional<LinkContents> contents = ReadLink(link.file);
    // Ends the test at the first unreadable link, since the lines below dereference the result.
    ASSERT_TRUE(contents.has_value()) << "no readable link";
    EXPECT_EQ(contents->target, link.target);
    EXPECT_EQ(contents->workingFolder, link.workingFolder);
  }
  // Listed for the user's own desktop too, but written only for all users.
  const std::wstring userDesktopLink = Folder(CSIDL_DESKTOPDIRECTORY) + L"\\" + linkName_ + L".lnk";
  EXPECT_FALSE(Exists(userDesktopLink));

  install::InstalledFiles expected(collation_);
  // A link file is entered with a leading "/", a folder with a leading "\\". Both folders are
  // expected even when the maker's folder was there before the test.
  for (const std::wstring& entry :
       {L"/" + links[0].file, L"/" + userDesktopLink, L"\\" + maker_, L"\\" + group_,
        L"/" + links[1].file, L"/" + links[2].file, L"/" + links[3].file}) {
    expected.Add(FromWide(entry));
  }
  EXPECT_EQ(installed.Entries(), expected.Entries());
}

TEST_F(InstallationRecordsTest, ConfigIniTheUninstallEntryAndTheMakerValue) {
  // Config.INI holds the language as a letter: kPersian is expected as "P" under [UI] Lang.
  request_.language = lib::Language::kPersian;
  const install::InstalledProductFacts facts{
      .installDate = u"20240307", .estimatedSizeKb = 70001, .sponsorHost = u"www.kelvora.example"};
  install::WriteProductRecords(request_, facts, shell_, iniFiles_, registry_);

  const std::wstring config = InstallDir() + L"Config.INI";
  ASSERT_TRUE(Exists(config, PathKind::kFile));
  EXPECT_FALSE(test_support::ReadBytes(config).value_or("").starts_with("\xFF\xFE"))
      << "a new Config.INI is in the ANSI code page";
  // group_ cannot serve here: it lies below CSIDL_PROGRAMS, while this value is expected below the
  // common start menu.
  EXPECT_EQ(ConfigValue(config, L"ShortCut", L"Start"),
            FromWide(Folder(CSIDL_COMMON_STARTMENU) + L"\\Programs\\Marvestel\\" + appName_));
  EXPECT_EQ(ConfigValue(config, L"ShortCut", L"DeskTop"),
            FromWide(Folder(CSIDL_DESKTOPDIRECTORY) + L"\\" + appName_ + L".lnk"));
  EXPECT_EQ(ConfigValue(config, L"ShortCut", L"AUDeskTop"),
            FromWide(commonDesktop_ + L"\\" + appName_ + L".lnk"));
  EXPECT_EQ(ConfigValue(config, L"UI", L"Lang"), u"P");

  const std::wstring entry = Wide(install::UninstallKeyPath(request_.appName));
  // A row with a number is checked as REG_DWORD and its data is ignored; a row without one is
  // checked as REG_SZ. The last row is not in the uninstall entry: there the product's name is the
  // value's name, under the maker's key.
  const struct {
    std::wstring key;
    std::wstring name, data;
    std::optional<DWORD> number;  // a REG_DWORD; every other value is REG_SZ
  } values[] = {
      {entry, L"DisplayName", appName_, std::nullopt},
      {entry, L"UninstallString", InstallDir() + L"UnInst.exe", std::nullopt},
      {entry, L"DisplayIcon", InstallDir() + L"Bin\\Vantrel.exe", std::nullopt},
      {entry, L"DisplayVersion", L"1.0.0", std::nullopt},
      {entry, L"Publisher", L"Marvestel", std::nullopt},
      {entry, L"InstallLocation", InstallDir(), std::nullopt},
      {entry, L"InstallDate", L"20240307", std::nullopt},
      {entry, L"EstimatedSize", L"", 70001},
      {entry, L"NoModify", L"", 1},
      {entry, L"NoRepair", L"", 1},
      {entry, L"QuietUninstallString", L"\"" + InstallDir() + L"UnInst.exe\" /SILENT",
       std::nullopt},
      {entry, L"URLInfoAbout", L"http://www.kelvora.example", std::nullopt},
      {L"Software\\Marvestel", appName_, InstallDir(), std::nullopt},
  };
  for (const auto& value : values) {
    SCOPED_TRACE(test_support::Utf8(value.key + L" " + value.name));
    const std::optional<StoredValue> stored = ReadStoredValue(value.key, value.name.c_str());
    ASSERT_TRUE(stored.has_value());
    if (value.number) {
      EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
      // 70001 is more than 16 bits hold, so both halves count: it is stored as the units 4465 and
      // 1, and 1 * 65536 + 4465 gives 70001.
      EXPECT_EQ(StoredDword(*stored), value.number);
    } else {
      EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
      // The stored data keeps its terminating NUL, so one is added here: "1.0.0" must come back as
      // six units. A string stored without its NUL fails.
      EXPECT_EQ(stored->data, value.data + L'\0');
    }
  }
  // The wizard's own lookup of a previous installation finds this one.
  const auto key = registry_.OpenLocalMachineKey(install::UninstallKeyPath(request_.appName));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadString(install::kUninstallStringValue),
            FromWide(InstallDir() + L"UnInst.exe"));
}

// The uninstaller removes the entry as one key below the list: its values, numbers included,
// go with it.
TEST_F(InstallationRecordsTest, TheWholeEntryGoesWithItsKey) {
  install::WriteProductRecords(
      request_, {.installDate = u"20240307", .estimatedSizeKb = 1, .sponsorHost = u""}, shell_,
      iniFiles_, registry_);
  const std::wstring entry = Wide(install::UninstallKeyPath(request_.appName));
  // Proves that the entry and its number exist first; otherwise the check at the end would pass
  // with nothing deleted.
  ASSERT_TRUE(ReadStoredValue(entry, L"EstimatedSize").has_value());

  const auto list = registry_.OpenLocalMachineKey(install::kUninstallKeysPath);
  ASSERT_NE(list, nullptr);
  // Deletes through the parent list, naming the subkey by the product's name alone, while the
  // check after it asks the raw API.
  EXPECT_TRUE(list->DeleteSubkey(request_.appName));
  EXPECT_FALSE(KeyExists(entry));
}

}  // namespace
}  // namespace kelvora::wintest
