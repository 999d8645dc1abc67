// The INI writer against the system's profile functions: real files in a temporary folder,
// read back byte for byte and through the system's own reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/os_error.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"

namespace kelvora::wintest {
namespace {

using platform::win32::FromWide;
using platform::win32::Wide;
using platform::win32::Win32IniFiles;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// "Kelvora" in Persian, with keheh U+06A9: no letter of it is in the ANSI code page here.
const std::u16string kPersian = u"\u06A9\u0644\u0648\u0631\u0627";

// The value as the system's own reader gives it back.
std::u16string ReadBack(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[2048] = {};
  const DWORD length = GetPrivateProfileStringW(
      section, key, L"<missing>", buffer, static_cast<DWORD>(std::size(buffer)), file.c_str());
  return FromWide(std::wstring_view(buffer, length));
}

std::string Utf16LeWithMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class IniWriterTest : public ::testing::Test {
 protected:
  void Write(const std::wstring& file,
             std::initializer_list<std::array<std::u16string, 3>> values) {
    const auto writer = iniFiles_.OpenForWriting(FromWide(file));
    for (const auto& [section, key, value] : values) writer->WriteString(section, key, value);
  }

  Win32IniFiles iniFiles_;
  const TempFolder folder_;
};

// A new file is plain text in the ANSI code page: no byte-order mark, one byte a character.
TEST_F(IniWriterTest, ANewFileIsMadeInTheAnsiCodePageWithItsSections) {
  const std::wstring file = folder_ / L"Config.INI";
  Write(file, {{u"ShortCut", u"Start", u"C:\\Menu\\Programs\\Marvestel\\Kelvora"},
               {u"ShortCut", u"DeskTop", u"C:\\users\\kim\\Desktop\\Kelvora.lnk"},
               {u"UI", u"Lang", u"E"}});

  const std::optional<std::string> bytes = ReadBytes(file);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->starts_with("[ShortCut]\r\n")) << *bytes;
  EXPECT_EQ(bytes->find('\0'), std::string::npos) << "not one byte a character";
  EXPECT_NE(bytes->find("\r\nStart=C:\\Menu\\Programs\\Marvestel\\Kelvora\r\n"), std::string::npos)
      << *bytes;
  EXPECT_LT(bytes->find("Start="), bytes->find("DeskTop=")) << *bytes;
  EXPECT_NE(bytes->find("[UI]\r\nLang=E\r\n"), std::string::npos) << *bytes;
  EXPECT_EQ(ReadBack(file, L"ShortCut", L"DeskTop"), u"C:\\users\\kim\\Desktop\\Kelvora.lnk");
}

// A Config.INI that came with the product is updated in place: a key written again changes,
// everything else stays.
TEST_F(IniWriterTest, AnExistingFileKeepsItsOtherSectionsAndKeys) {
  const std::wstring file = folder_ / L"Config.INI";
  WriteBytes(file,
             "[Product]\r\nEdition=Pro\r\n[ShortCut]\r\nStart=C:\\Old\r\nKeep=yes\r\n"
             "[UI]\r\nLang=P\r\nFont=Tahoma\r\n");
  Write(file, {{u"ShortCut", u"Start", u"C:\\New"}, {u"UI", u"Lang", u"E"}});

  EXPECT_EQ(ReadBack(file, L"Product", L"Edition"), u"Pro");
  EXPECT_EQ(ReadBack(file, L"ShortCut", L"Start"), u"C:\\New");
  EXPECT_EQ(ReadBack(file, L"ShortCut", L"Keep"), u"yes");
  EXPECT_EQ(ReadBack(file, L"UI", L"Lang"), u"E");
  EXPECT_EQ(ReadBack(file, L"UI", L"Font"), u"Tahoma");
}

// The profile functions write a file in the encoding it has: a new file (ANSI, here code page
// 1252) cannot hold Persian letters and gets the code page's "?" for each; a UTF-16 file with
// its byte-order mark keeps them.
TEST_F(IniWriterTest, APersianValueSurvivesOnlyInAUtf16File) {
  ASSERT_EQ(GetACP(), 1252U);
  const std::wstring ansi = folder_ / L"New.INI";
  Write(ansi, {{u"ShortCut", u"Start", u"C:\\" + kPersian}});
  EXPECT_EQ(ReadBack(ansi, L"ShortCut", L"Start"), u"C:\\?????");
  EXPECT_NE(ReadBytes(ansi).value_or("").find("Start=C:\\?????\r\n"), std::string::npos);

  const std::wstring unicode = folder_ / L"Unicode.INI";
  WriteBytes(unicode, Utf16LeWithMark(u"[UI]\r\nLang=P\r\n"));
  Write(unicode, {{u"ShortCut", u"Start", u"C:\\" + kPersian}});
  EXPECT_EQ(ReadBack(unicode, L"ShortCut", L"Start"), u"C:\\" + kPersian);
  EXPECT_EQ(ReadBack(unicode, L"UI", L"Lang"), u"P");
  EXPECT_TRUE(ReadBytes(unicode).value_or("").starts_with("\xFF\xFE"));
}

// A value that cannot be written raises the system's error with its text, and the file is left
// as it was. (Read-only attributes do not stop this program's user here: the tests run as the
// system's super-user, whom Wine lets write any file.)
TEST_F(IniWriterTest, AValueThatCannotBeWrittenRaisesTheSystemsError) {
  const std::wstring held = folder_ / L"Held.INI";
  WriteBytes(held, "[UI]\r\nLang=P\r\n");
  // Another program has the file open and shares it with no one.
  platform::win32::UniqueFileHandle holder(CreateFileW(
      held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.Valid());
  const std::wstring folderInstead = folder_ / L"Folder.INI";
  ASSERT_TRUE(CreateDirectoryW(folderInstead.c_str(), nullptr));
  const struct {
    const char* name;
    std::wstring file;
    DWORD error;
  } cases[] = {
      {"its folder missing", folder_ / L"missing\\Config.INI", ERROR_PATH_NOT_FOUND},
      {"held by another program", held, ERROR_SHARING_VIOLATION},
      {"a folder in its place", folderInstead, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Write(c.file, {{u"UI", u"Lang", u"E"}});
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::OsError& error) {
      EXPECT_EQ(error.Code(), c.error);
      EXPECT_NE(error.Message().find(platform::win32::SystemErrorText(c.error)),
                std::u16string::npos)
          << test_support::Utf8(Wide(error.Message()));
    }
  }
  EXPECT_FALSE(test_support::Exists(folder_ / L"missing"));
  EXPECT_TRUE(test_support::Exists(folderInstead, test_support::PathKind::kFolder));
  holder.Reset();
  EXPECT_EQ(ReadBytes(held), std::optional<std::string>("[UI]\r\nLang=P\r\n"));
}

}  // namespace
}  // namespace kelvora::wintest
