// Setup.ini read through the system's profile reader: real files in a temporary folder, read
// by the same calls the program makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/utf.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/wide_text.h"
#include "startup/setup_config.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using lib::SetupState;
using platform::win32::FromWide;
using test_support::TempFolder;
using test_support::WriteBytes;

// Picks how FileBytes turns a case's text into the bytes of Setup.ini: one byte a character, or
// two bytes a character behind a byte-order mark.
enum class Encoding { kAnsi, kUtf16 };

// One well-formed Setup.ini and what must come of it. The defaults of the expected fields describe
// a file from which nothing was read, so a row such as KeysOfAnotherSectionAreNotRead names only
// its content and leaves the rest out.
struct IniCase {
  const char* name;
  std::u16string content;  // empty: no Setup.ini at all
  Encoding encoding = Encoding::kAnsi;
  // The values expected in SetupState after reading, not the raw text of the file: quotes and
  // blanks are already gone, an over-long value is already cut, and an absent LinkName already
  // holds the AppName.
  std::u16string appName = {};
  std::u16string linkName = {};
  std::u16string linkExe = {};
  std::int32_t reqFreeSpace = 0;
  // The expected answer of IsSetupConfigUsable. The rows tie it to the number rather than its
  // sign: -5 is still usable, while text that is no number gives 0 and false.
  bool usable = false;
};

// Encodes the text of a case as the file will hold it. The result is binary and may contain zero
// bytes, so it has to be handled by its length and not as a C string.
std::string FileBytes(const std::u16string& text, Encoding encoding) {
  std::string bytes;
  if (encoding == Encoding::kUtf16) {
    // Little-endian with its byte-order mark: how the profile reader tells UTF-16 apart.
    bytes = "\xFF\xFE";
    for (const char16_t c : text) {
      // Low byte first: U+06CC goes out as CC 06. The mask keeps the low half and the shift below
      // yields the high half, so both casts receive a value that fits in one byte.
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }
  // The cast keeps only the low byte, so a character above U+00FF would turn into another one
  // without notice. That is why the Persian case asks for kUtf16.
  for (const char16_t c : text) bytes.push_back(static_cast<char>(c));  // ASCII only
  return bytes;
}

// 3000 characters, well beyond the 2047 that the cut case expects to keep. This constant and the
// Persian name must stay above kIniCases: objects in one source file are initialised from top to
// bottom, and the table copies from both while it is being built.
const std::u16string kLongName = std::u16string(3000, u'N');
// "Kelvora Dictionary for Windows" in Persian, with Persian yeh (U+06CC) and keheh (U+06A9),
// which Arabic look-alikes would silently replace if the text passed through a narrow code page.
const std::u16string kPersianName =
    u"\u0641\u0631\u0647\u0646\u06AF \u06A9\u0644\u0648\u0631\u0627 "
    u"\u0628\u0631\u0627\u06CC \u0648\u06CC\u0646\u062F\u0648\u0632";

// Each name becomes part of a test name, so it must be unique and made of letters and digits
// alone. The two hexadecimal rows spell the same number as the decimal ones: 258 in base 16 is
// 2*256 + 5*16 + 8 = 600. The rows without a LinkName key expect the AppName in its place, but a
// key that is present with nothing after it keeps the link name empty.
const IniCase kIniCases[] = {
    {.name = "AllKeysPresent",
     .content = u"[Setup]\r\nAppName=Kelvora\r\nLinkName=Kelvora Link\r\nLinkExe=Vantrel.exe\r\n"
                u"ReqFreeSpace=600\r\n",
     .appName = u"Kelvora",
     .linkName = u"Kelvora Link",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "SectionAndKeysInLowerCase",
     .content = u"[setup]\r\nappname=Kelvora\r\nlinkexe=Vantrel.exe\r\nreqfreespace=600\r\n",
     .appName = u"Kelvora",
     .linkName = u"Kelvora",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "SectionAndKeysInUpperCase",
     .content = u"[SETUP]\r\nAPPNAME=Kelvora\r\nLINKNAME=Link\r\nLINKEXE=Vantrel.exe\r\n"
                u"REQFREESPACE=600\r\n",
     .appName = u"Kelvora",
     .linkName = u"Link",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "LinkNameAbsentTakesAppName",
     .content = u"[Setup]\r\nAppName=Kelvora\r\nLinkExe=Vantrel.exe\r\nReqFreeSpace=1\r\n",
     .appName = u"Kelvora",
     .linkName = u"Kelvora",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 1,
     .usable = true},
    {.name = "LinkNamePresentButEmptyStaysEmpty",
     .content = u"[Setup]\r\nAppName=Kelvora\r\nLinkName=\r\nLinkExe=Vantrel.exe\r\n"
                u"ReqFreeSpace=1\r\n",
     .appName = u"Kelvora",
     .linkName = u"",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 1,
     .usable = true},
    {.name = "HexadecimalWithPrefix0x",
     .content = u"[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=0x258\r\n",
     .appName = u"A",
     .linkName = u"A",
     .linkExe = u"B",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "HexadecimalWithDollar",
     .content = u"[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=$258\r\n",
     .appName = u"A",
     .linkName = u"A",
     .linkExe = u"B",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "TextIsNoNumberAndMakesTheFileUnusable",
     .content = u"[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=six hundred\r\n",
     .appName = u"A",
     .linkName = u"A",
     .linkExe = u"B",
     .reqFreeSpace = 0,
     .usable = false},
    {.name = "NegativeSpaceIsStillUsable",
     .content = u"[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=-5\r\n",
     .appName = u"A",
     .linkName = u"A",
     .linkExe = u"B",
     .reqFreeSpace = -5,
     .usable = true},
    {.name = "BlanksAndOnePairOfQuotesAreDropped",
     .content = u"[Setup]\r\nAppName =  \"Kelvora Dictionary\"  \r\nLinkExe= Vantrel.exe\r\n"
                u"ReqFreeSpace = 600 \r\n",
     .appName = u"Kelvora Dictionary",
     .linkName = u"Kelvora Dictionary",
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "ValueLongerThan2047IsCut",
     .content = u"[Setup]\r\nAppName=" + kLongName + u"\r\nLinkExe=B\r\nReqFreeSpace=1\r\n",
     .appName = kLongName.substr(0, 2047),
     .linkName = kLongName.substr(0, 2047),
     .linkExe = u"B",
     .reqFreeSpace = 1,
     .usable = true},
    {.name = "PersianTextFromUtf16File",
     .content = u"[Setup]\r\nAppName=" + kPersianName +
                u"\r\nLinkExe=Vantrel.exe\r\n"
                u"ReqFreeSpace=600\r\n",
     .encoding = Encoding::kUtf16,
     .appName = kPersianName,
     .linkName = kPersianName,
     .linkExe = u"Vantrel.exe",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "KeysOfAnotherSectionAreNotRead",
     .content = u"[Setup2]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=1\r\n",
     .usable = false},
    {.name = "MissingFileGivesTheDefaults", .content = u"", .usable = false},
};

// GoogleTest finds this by the type of its argument and uses it to show a case in its reports;
// without it the report would fall back on a dump of the structure's bytes.
void PrintTo(const IniCase& c, std::ostream* out) { *out << c.name; }

// A mismatch is told by lengths and the first differing position: a 2047-character value in
// full would bury the report.
testing::AssertionResult SameText(const std::u16string& actual, const std::u16string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // The form of mismatch with both ends stops at the end of the shorter text, so the position is
  // never past either one and both substr calls below are valid. For "Kel" against "Kelvora" it is
  // 3, and the report shows an empty text against "vora".
  const auto at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
      actual.begin());
  return testing::AssertionFailure()
         << "got " << actual.size() << " characters, expected " << expected.size()
         << "; from index " << at << " got \"" << platform::Utf16ToUtf8(actual.substr(at, 40))
         << "\", expected \"" << platform::Utf16ToUtf8(expected.substr(at, 40)) << "\"";
}

// Each case gets a folder of its own: the system's reader caches files it has read by name.
class SetupIniTest : public ::testing::TestWithParam<IniCase> {
 protected:
  // Writes the file of the current case, if it has one, and reads it back through the real reader.
  // The state carries the folder in and the values out, so SetupDir has to be set before
  // ReadSetupConfig runs.
  SetupState ReadFromFolder() {
    const IniCase& c = GetParam();
    // Empty content leaves the folder without a Setup.ini, which is how the missing file is
    // tested. A file that exists but has no bytes is a different case and stands in kRawIniCases.
    if (!c.content.empty()) WriteBytes(folder_ / L"Setup.ini", FileBytes(c.content, c.encoding));
    SetupState state;
    state.SetupDir = FromWide(folder_.Path());
    platform::win32::Win32IniFiles iniFiles;
    startup::ReadSetupConfig(iniFiles, state);
    return state;
  }

  // GoogleTest builds a new fixture object for every case, so this member gives each one a path
  // the system's reader has not met before.
  TempFolder folder_;
};

// The checks are EXPECT and not ASSERT, so one run reports every field that differs and not just
// the first.
TEST_P(SetupIniTest, ReadsTheValuesAsTheProgramSeesThem) {
  const IniCase& c = GetParam();
  const SetupState state = ReadFromFolder();
  EXPECT_TRUE(SameText(state.AppName, c.appName)) << "AppName";
  EXPECT_TRUE(SameText(state.LinkName, c.linkName)) << "LinkName";
  EXPECT_TRUE(SameText(state.LinkExe, c.linkExe)) << "LinkExe";
  EXPECT_EQ(state.ReqFreeSpace, c.reqFreeSpace);
  EXPECT_EQ(startup::IsSetupConfigUsable(state), c.usable);
}

// The last argument names each test after its row instead of its index, so a row can be added or
// moved without renaming the others.
INSTANTIATE_TEST_SUITE_P(Win32IniFiles, SetupIniTest, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files no editor would write --------------------------------------------------------------

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  // No byte-order mark is put in front here, unlike in FileBytes. The rows add the mark
  // themselves, which lets one of them leave it out.
  std::string bytes;
  for (const char16_t c : text) {
    const auto high = static_cast<char>(c >> 8);
    const auto low = static_cast<char>(c & 0xFF);
    // The braces matter: they make a string of these two characters, where parentheses would mean
    // a repeat count and a fill character. For 'S', U+0053, the result is 00 53 in big-endian
    // order and 53 00 in little-endian.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Plain ASCII, so the same keys can be written in either encoding and a difference in the outcome
// comes from the encoding alone. There is no LinkName among them.
constexpr char16_t kUsableKeys[] =
    u"[Setup]\r\nAppName=Kelvora\r\nLinkExe=Vantrel.exe\r\nReqFreeSpace=600\r\n";

// Like IniCase, but the file is given as finished bytes, so it can hold what no encoding of a text
// would produce. The defaults again stand for nothing read.
struct RawIniCase {
  const char* name;
  std::string bytes;
  std::u16string appName = {};
  std::int32_t reqFreeSpace = 0;
  bool usable = false;
};

void PrintTo(const RawIniCase& c, std::ostream* out) { *out << c.name; }

// The long value comes before the other two keys on purpose of the check: the expected 600 shows
// that the reader still finds what follows an over-long line.
std::string HugeValueLine(std::size_t length) {
  return "[Setup]\r\nAppName=" + std::string(length, 'N') +
         "\r\nLinkExe=Vantrel.exe\r\nReqFreeSpace=600\r\n";
}

// The literal with a zero byte inside needs its length spelled out, or the string would end at
// that byte: 9 + 18 + 15 + 16 = 58 bytes for its four lines. The two large numbers mark the edge
// of 32 bits: $FFFFFFFF still fits and reads as -1, which is usable, while 4294967296 is one more
// than that, is taken as no number, and leaves 0 and an unusable file.
const RawIniCase kRawIniCases[] = {
    {.name = "ValueLineOf100KB",
     .bytes = HugeValueLine(100'000),
     .appName = std::u16string(2047, u'N'),
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "ValueLineOf10MB",
     .bytes = HugeValueLine(10'000'000),
     .appName = std::u16string(2047, u'N'),
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "NoiseOnly", .bytes = test_support::NoiseBytes(64 * 1024)},
    {.name = "NoiseAfterTheKeys",
     .bytes = FileBytes(kUsableKeys, Encoding::kAnsi) + "\r\n" + test_support::NoiseBytes(4096),
     .appName = u"Kelvora",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "EmptyFile", .bytes = ""},
    {.name = "Utf16MarkAlone", .bytes = "\xFF\xFE"},
    {.name = "Utf16WithMark",
     .bytes = "\xFF\xFE" + Utf16Bytes(kUsableKeys, false),
     .appName = u"Kelvora",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "Utf16BigEndianWithMark",
     .bytes = "\xFE\xFF" + Utf16Bytes(kUsableKeys, true),
     .appName = u"Kelvora",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "Utf16WithoutMark", .bytes = Utf16Bytes(kUsableKeys, false)},
    {.name = "Utf8WithMarkAndAPersianName",
     .bytes = "\xEF\xBB\xBF[Setup]\r\nAppName=\xDA\xA9\xD9\x84\r\nLinkExe=V.exe\r\n"
              "ReqFreeSpace=1\r\n",
     .appName = u"\u06A9\u0644",
     .reqFreeSpace = 1,
     .usable = true},
    {.name = "NulInsideAValue",
     .bytes =
         std::string("[Setup]\r\nAppName=Kel\0vora\r\nLinkExe=V.exe\r\nReqFreeSpace=1\r\n", 58),
     .appName = u"Kel",
     .reqFreeSpace = 1,
     .usable = true},
    {.name = "ReqFreeSpaceBeyond32Bits",
     .bytes = "[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=4294967296\r\n",
     .appName = u"A"},
    {.name = "ReqFreeSpaceAllOnesInHexadecimal",
     .bytes = "[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=$FFFFFFFF\r\n",
     .appName = u"A",
     .reqFreeSpace = -1,
     .usable = true},
    {.name = "ReqFreeSpaceWithTabsAround",
     .bytes = "[Setup]\r\nAppName=A\r\nLinkExe=B\r\nReqFreeSpace=\t600\t\r\n",
     .appName = u"A",
     .reqFreeSpace = 600,
     .usable = true},
    {.name = "LinesEndingInCarriageReturnsOnly",
     .bytes = "[Setup]\rAppName=A\rLinkExe=B\rReqFreeSpace=600\r",
     .appName = u"A",
     .reqFreeSpace = 600,
     .usable = true},
};

// A fixture of its own because a parameterised fixture is tied to one parameter type, here
// RawIniCase.
class HostileSetupIniTest : public ::testing::TestWithParam<RawIniCase> {
 protected:
  TempFolder folder_;
};

// Read as the program reads it: no crash, and the values the rule makes of what came back.
TEST_P(HostileSetupIniTest, ReadsWhatTheSystemMakesOfIt) {
  const RawIniCase& c = GetParam();
  // Written even when there are no bytes, so EmptyFile meets a real file of length zero.
  WriteBytes(folder_ / L"Setup.ini", c.bytes);
  SetupState state;
  state.SetupDir = FromWide(folder_.Path());
  platform::win32::Win32IniFiles iniFiles;
  startup::ReadSetupConfig(iniFiles, state);
  EXPECT_TRUE(SameText(state.AppName, c.appName)) << "AppName";
  EXPECT_EQ(state.ReqFreeSpace, c.reqFreeSpace);
  EXPECT_EQ(startup::IsSetupConfigUsable(state), c.usable);
}

// The prefix may be the same as for the first suite because the fixture's name is part of the full
// test name as well.
INSTANTIATE_TEST_SUITE_P(Win32IniFiles, HostileSetupIniTest, ::testing::ValuesIn(kRawIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::wintest
