// The adapters the wizard window reads the computer through: administrator test, free disk
// space, licence files and the user's sort order.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "install/installed_files.h"
#include "platform/os_error.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/disk_space_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/security_win32.h"
#include "platform/win32/text_files_win32.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

TEST(Win32Security, ThePrefixUserIsAnAdministrator) {
  // Wine's process token lists BUILTIN\Administrators, not for deny only.
  EXPECT_TRUE(Win32Security().IsAdministrator());
}

TEST(Win32Security, ThePrefixUserIsNotTheLocalSystemAccount) {
  // Wine runs every process as the prefix's own user, never as S-1-5-18; the answer for the
  // local system account itself is shown with fakes, at unit level.
  EXPECT_FALSE(Win32Security().IsLocalSystem());
}

TEST(Win32DiskSpace, FreeBytesOfARootTheCurrentDriveAndAMissingDrive) {
  const Win32DiskSpace disks;
  ULARGE_INTEGER expected = {};
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &expected, nullptr, nullptr));
  const auto c = disks.FreeBytesAvailable(u"C:\\");
  ASSERT_TRUE(c.has_value());
  // Free space moves while other programs write: compare within 64 MiB.
  EXPECT_NEAR(static_cast<double>(*c), static_cast<double>(expected.QuadPart), 64.0 * 1048576);
  EXPECT_TRUE(disks.FreeBytesAvailable(u"").has_value());
  // Wine maps only a few letters; find one that is not a drive.
  const DWORD drives = GetLogicalDrives();
  for (int letter = 'Q'; letter <= 'Y'; ++letter) {
    if ((drives & (1U << (letter - 'A'))) != 0) continue;
    const std::u16string root{static_cast<char16_t>(letter), u':', u'\\'};
    EXPECT_FALSE(disks.FreeBytesAvailable(root).has_value());
    break;
  }
}

TEST(Win32TextFiles, ReadsBytesAsTheyAreAndDecodesAnsi) {
  test_support::TempFolder folder;
  const std::string bytes(
      "\xFF\xFE"
      "A\0\r\0\n\0",
      8);
  test_support::WriteBytes(folder / L"la_fa.txt", bytes);
  const Win32TextFiles files;
  EXPECT_EQ(files.ReadAllBytes(U16(folder / L"la_fa.txt")), std::optional<std::string>(bytes));
  EXPECT_EQ(files.ReadAllBytes(U16(folder / L"missing.txt")), std::nullopt);
  EXPECT_EQ(files.DecodeAnsi("Terms"), u"Terms");
  EXPECT_EQ(files.DecodeAnsi(""), u"");
}

TEST(Win32TextFiles, AFileHeldOpenForWritingCannotBeRead) {
  test_support::TempFolder folder;
  test_support::WriteBytes(folder / L"la_en.txt", "licence");
  // A writer that lets others read: the licence is opened sharing reads only, so it fails.
  const HANDLE writer = CreateFileW((folder / L"la_en.txt").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Win32TextFiles().ReadAllBytes(U16(folder / L"la_en.txt")), std::nullopt);
  CloseHandle(writer);
  EXPECT_EQ(Win32TextFiles().ReadAllBytes(U16(folder / L"la_en.txt")),
            std::optional<std::string>("licence"));
}

TEST(Win32TextFiles, WritesExactlyTheBytesReplacingALongerFile) {
  test_support::TempFolder folder;
  const std::u16string path = U16(folder / L"FList.txt");
  test_support::WriteBytes(folder / L"FList.txt", std::string(5000, 'x'));
  Win32TextFiles files;
  // The bytes of a list file: byte-order mark, a NUL, CR LF; more than one write block.
  std::string bytes(
      "\xFF\xFE"
      "/\0C\0\r\0\n\0",
      10);
  for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>(i % 251);
  files.WriteAllBytes(path, bytes);
  EXPECT_EQ(files.ReadAllBytes(path), std::optional<std::string>(bytes));
  files.WriteAllBytes(path, "ab");
  EXPECT_EQ(files.ReadAllBytes(path), std::optional<std::string>("ab"));
  files.WriteAllBytes(path, "");
  EXPECT_EQ(files.ReadAllBytes(path), std::optional<std::string>(""));
}

TEST(Win32TextFiles, AFileThatCannotBeCreatedRaisesTheFileError) {
  test_support::TempFolder folder;
  const std::u16string path = U16(folder / L"missing\\FList.txt");
  try {
    Win32TextFiles().WriteAllBytes(path, "x");
    ADD_FAILURE() << "no error raised";
  } catch (const FileError& error) {
    const std::u16string start = u"Cannot create file \"" + path + u"\". ";
    EXPECT_EQ(error.Message().substr(0, start.size()), start);
    EXPECT_GT(error.Message().size(), start.size()) << "the system's text follows";
    EXPECT_EQ(ErrorText(error), error.Message());
  }
}

TEST(Win32TextFiles, EncodesInTheAnsiCodePage) {
  const Win32TextFiles files;
  EXPECT_EQ(files.EncodeAnsi(u"C:\\Kelvora\\FList.txt"), "C:\\Kelvora\\FList.txt");
  EXPECT_EQ(files.DecodeAnsi(files.EncodeAnsi(u"Setup.ini 1-9 ~")), u"Setup.ini 1-9 ~");
  EXPECT_EQ(files.EncodeAnsi(u""), "");
  // Wine's default code page here is 1252, which has no Persian letters.
  ASSERT_EQ(GetACP(), 1252U);
  EXPECT_EQ(files.EncodeAnsi(u"\u0646\u0635\u0628 x"), "??? x");
}

TEST(Win32Collation, IgnoresLetterCaseAndOrdersLikeTheUser) {
  const Win32Collation collation;
  EXPECT_EQ(collation.CompareIgnoringCase(u"/Kelvora.exe", u"/KELVORA.EXE"), 0);
  EXPECT_LT(collation.CompareIgnoringCase(u"/apple", u"/Banana"), 0);
  EXPECT_GT(collation.CompareIgnoringCase(u"/zebra", u"/Apple"), 0);
  EXPECT_EQ(collation.CompareIgnoringCase(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
}

// Texts the list meets: paths in both letter cases, Persian names with the zero-width
// non-joiner and the tatweel the comparison ignores, hyphens and apostrophes, accents, digits.
const std::vector<std::u16string>& CollationSamples() {
  static const std::vector<std::u16string> samples = {
      u"",
      u"/C:\\Program Files\\Kelvora\\a.txt",
      u"/c:\\program files\\kelvora\\A.TXT",
      u"/C:\\Program Files\\Kelvora\\a-b.txt",
      u"/C:\\Program Files\\Kelvora\\ab.txt",
      u"/C:\\Program Files\\Kelvora\\a'b.txt",
      u"/C:\\Program Files\\Kelvora\\a b.txt",
      u"/C:\\Program Files\\Kelvora\\a_b.txt",
      u"\\C:\\Program Files\\Kelvora",
      u"\\C:\\Program Files\\Kelvora\\Data",
      u"/C:\\windows\\system32\\a.txt",
      u"/C:\\Program Files\\Kelvora\\File10.txt",
      u"/C:\\Program Files\\Kelvora\\File9.txt",
      u"/C:\\Program Files\\Kelvora\\\u00C9t\u00E9.txt",
      u"/C:\\Program Files\\Kelvora\\ete.txt",
      u"/C:\\Program Files\\Kelvora\\\u00E9T\u00C9.txt",
      u"/C:\\\u06A9\u0644\u0648\u0631\u0627\\\u0645\u06CC\u200C\u0631\u0648\u062F.txt",
      u"/C:\\\u06A9\u0644\u0648\u0631\u0627\\\u0645\u06CC\u0631\u0648\u062F.txt",
      u"/C:\\\u06A9\u0644\u0648\u0631\u0627\\\u0645\u06CC\u0640\u0631\u0648\u062F.txt",
      u"/C:\\\u06A9\u0644\u0648\u0631\u0627\\\u0643\u062A\u0627\u0628.txt",
      u"/C:\\\u06A9\u0644\u0648\u0631\u0627\\\u06A9\u062A\u0627\u0628.txt",
      u"\u0640",
      u"\u200C",
      u"-",
      u"'",
  };
  return samples;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Win32Collation, SortKeysOrderTextsAsTheComparisonDoes) {
  const Win32Collation collation;
  const auto& samples = CollationSamples();
  std::vector<std::string> keys;
  for (const auto& text : samples) keys.push_back(collation.SortKey(text));
  for (std::size_t a = 0; a < samples.size(); ++a) {
    for (std::size_t b = 0; b < samples.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "samples " << a << " and " << b);
      const int compared = collation.CompareIgnoringCase(samples[a], samples[b]);
      const int keyed = Sign(keys[a].compare(keys[b]));
      if (compared != 0) {
        EXPECT_EQ(keyed, Sign(compared));
        continue;
      }
      // Equal texts: no text different from them has a key between theirs.
      for (std::size_t c = 0; c < samples.size(); ++c) {
        if (collation.CompareIgnoringCase(samples[c], samples[a]) == 0) continue;
        const bool between =
            (keys[a] < keys[c] && keys[c] < keys[b]) || (keys[b] < keys[c] && keys[c] < keys[a]);
        EXPECT_FALSE(between) << "sample " << c;
      }
    }
  }
  const std::u16string longText(5000, u'\u06A9');
  EXPECT_GT(collation.SortKey(longText).size(), longText.size());
}

// The installed-files list over the user's collation holds exactly what a plain insertion by
// the comparison alone would hold, in the same order and with the same first spellings.
TEST(Win32Collation, TheInstalledFilesListKeepsTheComparisonsOrderAndDuplicateTest) {
  const Win32Collation collation;
  std::vector<std::u16string> additions = CollationSamples();
  for (const auto& text : CollationSamples()) additions.push_back(text + u"\\x");
  std::mt19937 random(2026);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::shuffle(additions.begin(), additions.end(), random);
    install::InstalledFiles list(collation);
    std::vector<std::u16string> plain;
    for (const auto& text : additions) {
      const bool held = std::any_of(plain.begin(), plain.end(), [&](const std::u16string& p) {
        return collation.CompareIgnoringCase(p, text) == 0;
      });
      EXPECT_EQ(list.Add(text), !held);
      if (held) continue;
      const auto after = std::find_if(plain.begin(), plain.end(), [&](const std::u16string& p) {
        return collation.CompareIgnoringCase(p, text) > 0;
      });
      plain.insert(after, text);
    }
    ASSERT_EQ(list.Entries(), plain);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(list.IndexOf(plain[i]), i);
  }
}

TEST(Win32Registry, ReadsStringValuesOfAnExistingKeyOnly) {
  const wchar_t* path = L"Software\\KelvoraSetupTests\\Uninstall";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::wstring withNul = L"C:\\Old\\UnInst.exe";
  RegSetValueExW(key, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(withNul.c_str()),
                 static_cast<DWORD>((withNul.size() + 1) * sizeof(wchar_t)));
  const std::wstring withoutNul = L"\u06A9\u0644\u0645\u0647";
  RegSetValueExW(key, L"NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>(withoutNul.data()),
                 static_cast<DWORD>(withoutNul.size() * sizeof(wchar_t)));
  const std::wstring longText(3000, L'k');
  RegSetValueExW(key, L"Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()),
                 static_cast<DWORD>((longText.size() + 1) * sizeof(wchar_t)));
  const DWORD number = 7;
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof(number));
  RegCloseKey(key);

  Win32Registry registry;
  const auto opened = registry.OpenLocalMachineKey(u"Software\\KelvoraSetupTests\\Uninstall");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->ReadString(u"UninstallString"), u"C:\\Old\\UnInst.exe");
  EXPECT_EQ(opened->ReadString(u"NoNul"), u"\u06A9\u0644\u0645\u0647");
  EXPECT_EQ(opened->ReadString(u"Long"), std::u16string(3000, u'k'));
  EXPECT_EQ(opened->ReadString(u"Number"), u"");
  EXPECT_EQ(opened->ReadString(u"Missing"), u"");
  EXPECT_EQ(registry.OpenLocalMachineKey(u"Software\\KelvoraSetupTests\\Absent"), nullptr);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\KelvoraSetupTests");
}

TEST(Win32FileSystem, FoldersAndTheCurrentFolder) {
  test_support::TempFolder folder;
  test_support::WriteBytes(folder / L"file.txt", "x");
  Win32FileSystem files;
  EXPECT_TRUE(files.DirectoryExists(U16(folder.Path())));
  EXPECT_FALSE(files.DirectoryExists(U16(folder / L"file.txt")));
  EXPECT_FALSE(files.DirectoryExists(U16(folder / L"missing")));
  EXPECT_TRUE(files.FileExists(U16(folder / L"file.txt")));
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  EXPECT_TRUE(files.ChangeCurrentDirectory(U16(folder.Path())));
  EXPECT_FALSE(files.ChangeCurrentDirectory(U16(folder / L"missing")));
  SetCurrentDirectoryW(before);
}

// The uninstaller tells a folder that holds something from one it may not remove, and names
// the system's reason for what it leaves: the adapters keep the code and text of their last
// failure.
TEST(Win32FileSystem, KeepsTheReasonOfItsLastFailure) {
  test_support::TempFolder folder;
  CreateDirectoryW((folder / L"full").c_str(), nullptr);
  test_support::WriteBytes(folder / L"full\\file.txt", "x");
  test_support::WriteBytes(folder / L"held.txt", "x");
  Win32FileSystem files;

  EXPECT_FALSE(files.RemoveFolder(U16(folder / L"full")));
  EXPECT_EQ(files.LastFailure().code, error_codes::kDirNotEmpty);
  EXPECT_FALSE(files.LastFailure().text.empty());

  // Held open without FILE_SHARE_DELETE, as a running program holds its files.
  const HANDLE held = CreateFileW((folder / L"held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(files.RemoveFile(U16(folder / L"held.txt")));
  EXPECT_EQ(files.LastFailure().code, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
  // A success leaves the last failure as it was.
  EXPECT_TRUE(files.RemoveFile(U16(folder / L"held.txt")));
  EXPECT_EQ(files.LastFailure().code, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
}

// The system refuses to delete a key that has subkeys of its own, and says why.
TEST(Win32Registry, ADeletionRefusedKeepsTheSystemsReason) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\KelvoraSetupTests\\Entry\\Below", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  Win32Registry registry;
  const auto parent = registry.OpenLocalMachineKey(u"Software\\KelvoraSetupTests");
  ASSERT_NE(parent, nullptr);
  EXPECT_FALSE(parent->DeleteSubkey(u"Entry"));
  EXPECT_EQ(parent->LastFailure().code, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(parent->LastFailure().text.empty());
  EXPECT_TRUE(parent->DeleteSubkey(u"Absent"));  // gone already: nothing refused
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\KelvoraSetupTests");
}

// On 64-bit Windows the keys 32-bit programs write are in a view of their own: a 64-bit program
// names that view to find a product the 32-bit setup.exe registered, and what it does through
// the key it opened there (list, delete) stays in that view; its own view's key of the same
// name is another key.
TEST(Win32Registry, TheOtherWidthsViewIsNamedAndKeptByItsKeys) {
  Win32Registry registry;
  ASSERT_EQ(registry.Views(),
            (std::vector<RegistryView>{RegistryView::k64Bit, RegistryView::k32Bit}));
  const auto create = [](REGSAM view, const std::wstring& uninstallString) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\KelvoraSetupTests\\Entry", 0, nullptr,
                              0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(uninstallString.c_str()),
                   static_cast<DWORD>((uninstallString.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  };
  const std::u16string entryPath = u"Software\\KelvoraSetupTests\\Entry";
  create(KEY_WOW64_32KEY, L"C:\\Program Files (x86)\\K\\UnInst.exe");
  EXPECT_EQ(registry.OpenLocalMachineKey(entryPath), nullptr) << "found in the 64-bit view";

  const auto entry = registry.OpenLocalMachineKeyIn(RegistryView::k32Bit, entryPath);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->ReadString(u"UninstallString"), u"C:\\Program Files (x86)\\K\\UnInst.exe");
  const auto own = registry.OpenLocalMachineKeyIn(RegistryView::k64Bit, entryPath);
  EXPECT_EQ(own, nullptr);

  create(0, L"C:\\Program Files\\K\\UnInst.exe");
  const auto parent =
      registry.OpenLocalMachineKeyIn(RegistryView::k32Bit, u"Software\\KelvoraSetupTests");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->SubkeyNames(), std::vector<std::u16string>{u"Entry"});
  EXPECT_TRUE(parent->DeleteSubkey(u"Entry"));
  EXPECT_EQ(registry.OpenLocalMachineKeyIn(RegistryView::k32Bit, entryPath), nullptr);
  const auto kept = registry.OpenLocalMachineKey(entryPath);
  ASSERT_NE(kept, nullptr) << "the 64-bit view's key went";
  EXPECT_EQ(kept->ReadString(u"UninstallString"), u"C:\\Program Files\\K\\UnInst.exe");

  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\KelvoraSetupTests");
  HKEY software32 = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                    &software32) == ERROR_SUCCESS) {
    RegDeleteTreeW(software32, L"KelvoraSetupTests");
    RegCloseKey(software32);
  }
}

}  // namespace
}  // namespace kelvora::platform::win32
