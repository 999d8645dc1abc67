/*
 * Checks what setup records about an installed product: four values in Config.INI, then the
 * uninstall entry in the registry, then one value under the maker's key. One call does all of it
 * from the request, the facts and the shell's folders, and the fakes note each write, open, flush
 * and close in order. The tests compare these notes with a single ordered table of entry values,
 * also for values left out, keys that already exist, and failures part of the way through. Two
 * small tests at the end cover the date text and the size in kilobytes.
 */
#include "install/product_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"
#include "install/uninstall_entry.h"
#include "platform/os_error.h"
#include "platform/utf.h"

namespace kelvora::install {
namespace {

namespace csidl = platform::csidl;
using Write = fakes::FakeIniFiles::Write;
using Values = std::map<std::u16string, std::u16string>;
using Numbers = std::map<std::u16string, std::uint32_t>;
using Calls = std::vector<std::u16string>;

// Ends in a backslash; the expected paths are made by putting names straight after it.
const std::u16string kInstallDir = u"C:\\Program Files\\Kelvora Dictionary\\";
const std::u16string kConfig = kInstallDir + u"Config.INI";
const std::u16string kList = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::u16string kEntry = kList + u"\\Kelvora Dictionary";
const std::u16string kMaker = u"Software\\Marvestel";

// The log's lines without their time stamps and line ends.
class LinesLog {
  // Time never moves here, so nothing in the log can depend on when the test runs.
  struct StoppedClock : platform::Clock {
    std::uint64_t Milliseconds() const override { return 0; }
  };
  // Stands above the log because members are built in the order declared and the log takes the
  // clock when it is made; the same holds for the lines. On the way out the log goes first, while
  // both still exist.
  StoppedClock clock_;

 public:
  std::vector<std::u16string> lines;
  lib::EventLog log{std::make_unique<fakes::LineLogFile>(lines), clock_};
};

// A computer whose registry has the list of installed programs. LinkName differs from AppName,
// so that a value taken from the wrong one shows.
class ProductRecordsTest : public ::testing::Test {
 protected:
  ProductRecordsTest() {
    // Each folder has a different path, so a value built from the wrong one is noticed: the Start
    // value must come from the common start menu and not from the user's own Programs folder.
    shell.specialFolders = {{csidl::kPrograms, u"C:\\users\\kim\\Start Menu\\Programs"},
                            {csidl::kDesktopDirectory, u"C:\\users\\kim\\Desktop"},
                            {csidl::kCommonDesktopDirectory, u"C:\\users\\Public\\Desktop"},
                            {csidl::kCommonStartMenu, u"C:\\ProgramData\\Start Menu"}};
    // An empty set of values still makes the key exist, so that opening it succeeds.
    registry.keys[kList] = {};
    request.installDir = kInstallDir;
    request.setupDir = u"D:\\";
    request.appName = u"Kelvora Dictionary";
    request.linkName = u"Kelvora";
    // Relative to the install folder; the entry's DisplayIcon is the two joined.
    request.linkExe = u"Bin\\Vantrel.exe";
    request.displayVersion = u"1.0.0";
    request.publisher = u"Marvestel";
  }

  void WriteThem() { WriteProductRecords(request, facts, shell, ini, registry, logged.log); }

  // Everything released, whatever happened.
  void ExpectAllReleased() const {
    // The counts go up and down with the open handles, so 0 means that each writer and key opened
    // was closed again.
    EXPECT_EQ(ini.openWriters, 0);
    EXPECT_EQ(registry.openKeys, 0);
  }

  fakes::Journal journal;
  fakes::FakeShell shell;
  fakes::FakeIniFiles ini{journal};
  fakes::FakeRegistry registry;
  LinesLog logged;
  InstallationRequest request;
  // Facts about the finished installation are passed in ready-made, so the expected date and size
  // do not depend on the day or on any files.
  InstalledProductFacts facts{
      .installDate = u"20240307", .estimatedSizeKb = 70001, .sponsorHost = u"www.kelvora.example"};
};

// The entry's values in the order they are written; the numbers are REG_DWORD, all others
// REG_SZ.
struct EntryValue {
  // Either the text or the number counts: when the number is set, the text is left empty and is
  // not looked at.
  std::u16string name, text;
  std::optional<std::uint32_t> number;
};
// The one source for expected names, values and order, so a new value in the entry needs a new row
// here at the right place. In the quiet command the quotes keep the path, which has blanks in it,
// apart from the /SILENT switch.
const std::vector<EntryValue> kEntryInOrder = {
    {u"DisplayName", u"Kelvora Dictionary"},
    {u"UninstallString", kInstallDir + u"UnInst.exe"},
    {u"DisplayIcon", kInstallDir + u"Bin\\Vantrel.exe"},
    {u"DisplayVersion", u"1.0.0"},
    {u"Publisher", u"Marvestel"},
    {u"InstallLocation", kInstallDir},
    {u"InstallDate", u"20240307"},
    {u"EstimatedSize", u"", 70001},
    {u"NoModify", u"", 1},
    {u"NoRepair", u"", 1},
    {u"QuietUninstallString", u"\"" + kInstallDir + u"UnInst.exe\" /SILENT"},
    {u"URLInfoAbout", u"http://www.kelvora.example"},
};

// The entry's strings and numbers, up to (not including) the value named `end`.
struct Entry {
  Values strings;
  Numbers numbers;
};
// No value has an empty name, so the default never matches and gives the whole entry.
Entry EntryUpTo(const std::u16string& end = u"") {
  Entry entry;
  for (const EntryValue& value : kEntryInOrder) {
    // Stops before storing, which leaves just what was written ahead of a failure at that value.
    // For NoRepair that is seven strings and the numbers EstimatedSize and NoModify.
    if (value.name == end) break;
    if (value.number) {
      entry.numbers[value.name] = *value.number;
    } else {
      entry.strings[value.name] = value.text;
    }
  }
  return entry;
}

// In order of writing. The shortcuts are named after AppName; had LinkName been used, the paths
// would end in Kelvora alone.
std::vector<Write> ConfigWrites(const std::u16string& lang) {
  return {
      {kConfig, u"ShortCut", u"Start",
       u"C:\\ProgramData\\Start Menu\\Programs\\Marvestel\\Kelvora Dictionary"},
      {kConfig, u"ShortCut", u"DeskTop", u"C:\\users\\kim\\Desktop\\Kelvora Dictionary.lnk"},
      {kConfig, u"ShortCut", u"AUDeskTop", u"C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk"},
      {kConfig, u"UI", u"Lang", lang},
  };
}

TEST_F(ProductRecordsTest, ConfigIniHoldsTheFourValuesInOrderWithTheLanguageLetter) {
  const struct {
    lib::Language language;
    std::u16string lang;
  } cases[] = {{lib::Language::kEnglish, u"E"}, {lib::Language::kPersian, u"P"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.lang));
    // The writer's notes carry over from one language to the next, so without this the second
    // comparison would see eight writes.
    ini.writes.clear();
    request.language = c.language;
    WriteThem();
    EXPECT_EQ(ini.writes, ConfigWrites(c.lang));
    ExpectAllReleased();
  }
}

// The entry is made below the list's own key and written in one go, its three first values
// before what deployment tools read, then the maker's value; each changed key is flushed
// before it is closed.
TEST_F(ProductRecordsTest, TheUninstallEntryThenTheMakerValue) {
  WriteThem();
  const Entry entry = EntryUpTo();
  EXPECT_EQ(registry.keys[kEntry], entry.strings);
  EXPECT_EQ(registry.dwords[kEntry], entry.numbers);
  EXPECT_EQ(registry.keys[kMaker], (Values{{u"Kelvora Dictionary", kInstallDir}}));
  // The maker's key gets its one value as a string, with no number beside it.
  EXPECT_EQ(registry.dwords[kMaker], Numbers());

  // The list key is open only while the entry below it is created. It is flushed and closed before
  // the first value is written, so a failure among the values cannot leave it open.
  Calls expected = {u"open " + kList, u"create " + kEntry, u"flush " + kList, u"close " + kList};
  for (const EntryValue& value : kEntryInOrder) {
    expected.push_back(u"write " + kEntry + u"|" + value.name);
  }
  expected.insert(expected.end(), {u"flush " + kEntry, u"close " + kEntry, u"create " + kMaker,
                                   u"write " + kMaker + u"|Kelvora Dictionary", u"flush " + kMaker,
                                   u"close " + kMaker});
  // Compares the complete sequence, so an extra call or a changed order fails even if the final
  // contents are right.
  EXPECT_EQ(registry.calls, expected);
  ExpectAllReleased();
}

// Setup.ini may leave out the version and the publisher, and the build the sponsor's site:
// what is not known is not written, and nothing else moves.
TEST_F(ProductRecordsTest, WhatIsNotKnownIsLeftOutOfTheEntry) {
  const struct {
    const char* name;
    std::u16string version, publisher, host;
    std::vector<std::u16string> missing;
  } cases[] = {
      {"no version", u"", u"Marvestel", u"www.kelvora.example", {u"DisplayVersion"}},
      {"no publisher", u"1.0.0", u"", u"www.kelvora.example", {u"Publisher"}},
      {"neither", u"", u"", u"www.kelvora.example", {u"DisplayVersion", u"Publisher"}},
      {"no sponsor's site", u"1.0.0", u"Marvestel", u"", {u"URLInfoAbout"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A registry of its own for each case, so that neither values nor calls from an earlier case
    // hide one that is missing.
    fakes::FakeRegistry keys;
    keys.keys[kList] = {};
    request.displayVersion = c.version;
    request.publisher = c.publisher;
    facts.sponsorHost = c.host;
    // Called without a log here: that argument may be left out, and the records are written all
    // the same.
    WriteProductRecords(request, facts, shell, ini, keys);

    Entry expected = EntryUpTo();
    Calls writes;
    for (const EntryValue& value : kEntryInOrder) {
      if (std::find(c.missing.begin(), c.missing.end(), value.name) != c.missing.end()) {
        // Looking in the strings is enough, since none of the values that may be unknown is a
        // number.
        expected.strings.erase(value.name);
      } else {
        writes.push_back(u"write " + kEntry + u"|" + value.name);
      }
    }
    EXPECT_EQ(keys.keys[kEntry], expected.strings);
    EXPECT_EQ(keys.dwords[kEntry], expected.numbers);
    Calls actual;
    for (const std::u16string& call : keys.calls) {
      // Picks out writes to the entry; the write to the maker's key has another path and drops
      // out, as do opens, flushes and closes.
      if (call.starts_with(u"write " + kEntry)) actual.push_back(call);
    }
    EXPECT_EQ(actual, writes);
  }
}

// One line per value, in the order written, each naming where it went.
TEST_F(ProductRecordsTest, EachValueWrittenGoesToTheLog) {
  request.language = lib::Language::kPersian;
  WriteThem();
  std::vector<std::u16string> expected = {
      u"Config.INI: [ShortCut] Start = "
      u"C:\\ProgramData\\Start Menu\\Programs\\Marvestel\\Kelvora Dictionary",
      u"Config.INI: [ShortCut] DeskTop = C:\\users\\kim\\Desktop\\Kelvora Dictionary.lnk",
      u"Config.INI: [ShortCut] AUDeskTop = C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk",
      u"Config.INI: [UI] Lang = P",
  };
  for (const EntryValue& value : kEntryInOrder) {
    // Numbers are logged in decimal with their type behind them, as in EstimatedSize = 70001
    // (REG_DWORD), while strings stand bare.
    expected.push_back(u"Registry: HKLM\\" + kEntry + u" " + value.name + u" = " +
                       (value.number
                            ? platform::Utf8ToUtf16(std::to_string(*value.number)) + u" (REG_DWORD)"
                            : value.text));
  }
  expected.push_back(u"Registry: HKLM\\Software\\Marvestel Kelvora Dictionary = " + kInstallDir);
  // The whole log is compared: 4 lines for Config.INI, 12 for the entry and 1 for the maker, with
  // nothing between or after them.
  EXPECT_EQ(logged.lines, expected);
}

TEST_F(ProductRecordsTest, ExistingKeysKeepTheirOtherValues) {
  // EstimatedSize is planted as a string and InstallDate below as a number, each the opposite of
  // what is written now, so the test sees the old type go as well as the old value.
  registry.keys[kEntry] = {{u"DisplayName", u"Old name"},
                           {u"UninstallString", u"C:\\Old\\UnInst.exe"},
                           {u"EstimatedSize", u"12"},
                           {u"Comments", u"kept"}};
  registry.dwords[kEntry] = {{u"InstallDate", 20200101}, {u"Language", 1065}};
  registry.keys[kMaker] = {{u"Kelvora Dictionary", u"C:\\Old\\"}, {u"Other Product", u"D:\\O\\"}};
  WriteThem();
  Entry entry = EntryUpTo();
  // Values that setup does not write itself must survive, strings and numbers alike.
  entry.strings[u"Comments"] = u"kept";
  entry.numbers[u"Language"] = 1065;
  // A value written again takes the type it is written with.
  EXPECT_EQ(registry.keys[kEntry], entry.strings);
  EXPECT_EQ(registry.dwords[kEntry], entry.numbers);
  // Another product of the same maker keeps its value, because the key is shared and only this
  // product's own value is replaced.
  EXPECT_EQ(registry.keys[kMaker],
            (Values{{u"Kelvora Dictionary", kInstallDir}, {u"Other Product", u"D:\\O\\"}}));
}

// The list's own key does not open: the entry is still made, by its full path, which makes
// the keys above it too; only an entry that cannot be made at all is reported.
TEST_F(ProductRecordsTest, WhenTheListKeyDoesNotOpenTheEntryIsMadeByItsFullPath) {
  const struct {
    const char* name;
    bool listMissing;
  } cases[] = {{"list key missing", true}, {"list key refused", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeRegistry fresh;  // no list key at all
    if (!c.listMissing) {
      fresh.keys[kList] = {};
      // The key exists but cannot be opened, which has to lead to the same way round as a missing
      // one.
      fresh.denied.insert(kList);
    }
    WriteProductRecords(request, facts, shell, ini, fresh);
    EXPECT_EQ(fresh.keys[kEntry], EntryUpTo().strings);
    EXPECT_EQ(fresh.dwords[kEntry], EntryUpTo().numbers);
    // In the missing case nobody made this key directly; it came into being as the parent of the
    // entry.
    EXPECT_TRUE(fresh.keys.contains(kList));
    EXPECT_EQ(fresh.calls.at(0), u"open " + kList);
    // The entry is created straight after the failed open, with no second try at the list key and
    // no flush or close for a key that was never open.
    EXPECT_EQ(fresh.calls.at(1), u"create " + kEntry);
    EXPECT_EQ(fresh.keys[kMaker].size(), 1U);
    EXPECT_EQ(fresh.openKeys, 0);
  }
}

// A value or key that cannot be written raises the system's error: nothing after it is
// written, and every key and the INI writer are released. The log ends with the last value
// the system took.
TEST_F(ProductRecordsTest, AFailureStopsTheRestAndReleasesEverything) {
  const struct {
    const char* name;
    // At most one of these is set per case, and an empty one means no failure of that kind. The
    // failing value is given by its name, so Kelvora Dictionary hits the maker's value and not the
    // entry's DisplayName, which merely holds that text.
    std::u16string failingIniKey, deniedKey, failingValue;
    // How many Config.INI values were taken before the failure: 0 or 3 when it lies in the INI
    // file, and all 4 once the registry has been reached.
    std::size_t iniWrites;
    // What the entry must hold afterwards. Values already written stay, as nothing is rolled back;
    // left out, it means an entry with no values.
    Entry entry;
    bool listMissing = false;
  } cases[] = {
      {.name = "first INI value", .failingIniKey = u"Start", .iniWrites = 0},
      {.name = "language", .failingIniKey = u"Lang", .iniWrites = 3},
      {.name = "entry key", .deniedKey = kEntry, .iniWrites = 4},
      {.name = "entry key by its full path",
       .deniedKey = kEntry,
       .iniWrites = 4,
       .listMissing = true},
      {.name = "DisplayName", .failingValue = u"DisplayName", .iniWrites = 4},
      {.name = "DisplayIcon",
       .failingValue = u"DisplayIcon",
       .iniWrites = 4,
       .entry = EntryUpTo(u"DisplayIcon")},
      {.name = "DisplayVersion",
       .failingValue = u"DisplayVersion",
       .iniWrites = 4,
       .entry = EntryUpTo(u"DisplayVersion")},
      {.name = "EstimatedSize, the first number",
       .failingValue = u"EstimatedSize",
       .iniWrites = 4,
       .entry = EntryUpTo(u"EstimatedSize")},
      {.name = "NoRepair",
       .failingValue = u"NoRepair",
       .iniWrites = 4,
       .entry = EntryUpTo(u"NoRepair")},
      {.name = "URLInfoAbout, the entry's last",
       .failingValue = u"URLInfoAbout",
       .iniWrites = 4,
       .entry = EntryUpTo(u"URLInfoAbout")},
      {.name = "maker key", .deniedKey = kMaker, .iniWrites = 4, .entry = EntryUpTo()},
      {.name = "maker value",
       .failingValue = u"Kelvora Dictionary",
       .iniWrites = 4,
       .entry = EntryUpTo()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::Journal cleanJournal;
    fakes::FakeIniFiles iniFiles{cleanJournal};
    fakes::FakeRegistry keys;
    LinesLog lines;
    // Without the list key the entry is created by its full path, and since that is denied too,
    // the case shows that the second way also reports its error.
    if (!c.listMissing) keys.keys[kList] = {};
    if (!c.failingIniKey.empty()) iniFiles.failingKeys.insert(c.failingIniKey);
    if (!c.deniedKey.empty()) keys.denied.insert(c.deniedKey);
    if (!c.failingValue.empty()) keys.failingValues.insert(c.failingValue);

    try {
      WriteProductRecords(request, facts, shell, iniFiles, keys, lines.log);
      // Only marks the test as failed and throws nothing itself, so the handler below cannot
      // mistake it for the expected error.
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::OsError& error) {
      // Code 5 is the Windows error for denied access, and it must reach the caller unchanged.
      EXPECT_EQ(error.Code(), 5U);
      EXPECT_NE(error.Message().find(u"Access is denied."), std::u16string::npos);
    }
    EXPECT_EQ(iniFiles.writes.size(), c.iniWrites);
    // A failure in Config.INI comes before the first registry call, so fewer than 4 INI writes
    // must go with an untouched registry.
    EXPECT_EQ(keys.calls.empty(), c.iniWrites < 4) << "the registry is left alone after Config.INI";
    // Looking up a key with brackets adds an empty one if there is none, so an entry that was
    // never created compares equal to one without values.
    EXPECT_EQ(keys.keys[kEntry], c.entry.strings);
    EXPECT_EQ(keys.dwords[kEntry], c.entry.numbers);
    EXPECT_EQ(keys.keys[kMaker], Values());
    // One line per value that was really written, so the failing one is not logged. For NoRepair
    // that is 4 plus 7 plus 2, 13 lines.
    EXPECT_EQ(lines.lines.size(), c.iniWrites + c.entry.strings.size() + c.entry.numbers.size());
    EXPECT_EQ(iniFiles.openWriters, 0);
    EXPECT_EQ(keys.openKeys, 0);
  }
}

TEST(InstalledProductFacts, TheDateAsYyyymmdd) {
  const struct {
    // Month and day are padded to two digits and the year to four, so the text always has eight
    // characters for these dates: the year 987 becomes 0987.
    platform::CalendarDate date;
    std::u16string text;
  } cases[] = {
      {{.year = 2024, .month = 3, .day = 7}, u"20240307"},
      {{.year = 2031, .month = 12, .day = 31}, u"20311231"},
      {{.year = 987, .month = 10, .day = 1}, u"09871001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallDateText(c.date), c.text);
  }
}

TEST(InstalledProductFacts, KilobytesAreRoundedUpAndStayWithin32Bits) {
  // Held in 64 bits so that the products in the table are too; in 32 bits, multiplying by 1024
  // would wrap.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  const struct {
    // One byte over a full kilobyte counts as another: 1024 gives 1 and 1025 gives 2. Past the
    // largest 32-bit result the answer stays there instead of wrapping to 0, and the last row
    // would overflow if 1023 were simply added before dividing.
    std::uint64_t bytes;
    std::uint32_t kilobytes;
  } cases[] = {
      {0, 0},
      {1, 1},
      {1024, 1},
      {1025, 2},
      {71680000, 70000},
      {kLargest * 1024, std::numeric_limits<std::uint32_t>::max()},
      {kLargest * 1024 + 1, std::numeric_limits<std::uint32_t>::max()},
      {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint32_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(KilobytesRoundedUp(c.bytes), c.kilobytes);
  }
}

}  // namespace
}  // namespace kelvora::install
