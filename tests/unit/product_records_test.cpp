#include "install/product_records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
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
using Calls = std::vector<std::u16string>;

const std::u16string kInstallDir = u"C:\\Program Files\\Kelvora Dictionary\\";
const std::u16string kConfig = kInstallDir + u"Config.INI";
const std::u16string kList = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::u16string kEntry = kList + u"\\Kelvora Dictionary";
const std::u16string kMaker = u"Software\\Marvestel";

// A computer whose registry has the list of installed programs. LinkName differs from AppName,
// so that a value taken from the wrong one shows.
class ProductRecordsTest : public ::testing::Test {
 protected:
  ProductRecordsTest() {
    shell.specialFolders = {{csidl::kPrograms, u"C:\\users\\kim\\Start Menu\\Programs"},
                            {csidl::kDesktopDirectory, u"C:\\users\\kim\\Desktop"},
                            {csidl::kCommonDesktopDirectory, u"C:\\users\\Public\\Desktop"},
                            {csidl::kCommonStartMenu, u"C:\\ProgramData\\Start Menu"}};
    registry.keys[kList] = {};
    request.installDir = kInstallDir;
    request.setupDir = u"D:\\";
    request.appName = u"Kelvora Dictionary";
    request.linkName = u"Kelvora";
    request.linkExe = u"Bin\\Vantrel.exe";
  }

  void WriteThem() { WriteProductRecords(request, shell, ini, registry); }

  // Everything released, whatever happened.
  void ExpectAllReleased() const {
    EXPECT_EQ(ini.openWriters, 0);
    EXPECT_EQ(registry.openKeys, 0);
  }

  fakes::Journal journal;
  fakes::FakeShell shell;
  fakes::FakeIniFiles ini{journal};
  fakes::FakeRegistry registry;
  InstallationRequest request;
};

const Values kEntryValues = {{u"DisplayName", u"Kelvora Dictionary"},
                             {u"UninstallString", kInstallDir + u"UnInst.exe"},
                             {u"DisplayIcon", kInstallDir + u"Bin\\Vantrel.exe"}};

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
    ini.writes.clear();
    request.language = c.language;
    WriteThem();
    EXPECT_EQ(ini.writes, ConfigWrites(c.lang));
    ExpectAllReleased();
  }
}

// The entry is made below the list's own key and written in one go, then the maker's value;
// each changed key is flushed before it is closed.
TEST_F(ProductRecordsTest, TheUninstallEntryThenTheMakerValue) {
  WriteThem();
  EXPECT_EQ(registry.keys[kEntry], kEntryValues);
  EXPECT_EQ(registry.keys[kMaker], (Values{{u"Kelvora Dictionary", kInstallDir}}));
  EXPECT_EQ(registry.calls, (Calls{
                                u"open " + kList,
                                u"create " + kEntry,
                                u"flush " + kList,
                                u"close " + kList,
                                u"write " + kEntry + u"|DisplayName",
                                u"write " + kEntry + u"|UninstallString",
                                u"write " + kEntry + u"|DisplayIcon",
                                u"flush " + kEntry,
                                u"close " + kEntry,
                                u"create " + kMaker,
                                u"write " + kMaker + u"|Kelvora Dictionary",
                                u"flush " + kMaker,
                                u"close " + kMaker,
                            }));
  ExpectAllReleased();
}

TEST_F(ProductRecordsTest, ExistingKeysKeepTheirOtherValues) {
  registry.keys[kEntry] = {{u"DisplayName", u"Old name"},
                           {u"UninstallString", u"C:\\Old\\UnInst.exe"},
                           {u"Publisher", u"Marvestel"}};
  registry.keys[kMaker] = {{u"Kelvora Dictionary", u"C:\\Old\\"}, {u"Other Product", u"D:\\O\\"}};
  WriteThem();
  Values entry = kEntryValues;
  entry[u"Publisher"] = u"Marvestel";
  EXPECT_EQ(registry.keys[kEntry], entry);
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
      fresh.denied.insert(kList);
    }
    WriteProductRecords(request, shell, ini, fresh);
    EXPECT_EQ(fresh.keys[kEntry], kEntryValues);
    EXPECT_TRUE(fresh.keys.contains(kList));
    EXPECT_EQ(fresh.calls.at(0), u"open " + kList);
    EXPECT_EQ(fresh.calls.at(1), u"create " + kEntry);
    EXPECT_EQ(fresh.keys[kMaker].size(), 1U);
    EXPECT_EQ(fresh.openKeys, 0);
  }
}

// A value or key that cannot be written raises the system's error: nothing after it is
// written, and every key and the INI writer are released.
TEST_F(ProductRecordsTest, AFailureStopsTheRestAndReleasesEverything) {
  const struct {
    const char* name;
    std::u16string failingIniKey, deniedKey, failingValue;
    std::size_t iniWrites;
    Values entry;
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
       .entry = {{u"DisplayName", u"Kelvora Dictionary"},
                 {u"UninstallString", kInstallDir + u"UnInst.exe"}}},
      {.name = "maker key", .deniedKey = kMaker, .iniWrites = 4, .entry = kEntryValues},
      {.name = "maker value",
       .failingValue = u"Kelvora Dictionary",
       .iniWrites = 4,
       .entry = kEntryValues},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::Journal cleanJournal;
    fakes::FakeIniFiles iniFiles{cleanJournal};
    fakes::FakeRegistry keys;
    if (!c.listMissing) keys.keys[kList] = {};
    if (!c.failingIniKey.empty()) iniFiles.failingKeys.insert(c.failingIniKey);
    if (!c.deniedKey.empty()) keys.denied.insert(c.deniedKey);
    if (!c.failingValue.empty()) keys.failingValues.insert(c.failingValue);

    try {
      WriteProductRecords(request, shell, iniFiles, keys);
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::OsError& error) {
      EXPECT_EQ(error.Code(), 5U);
      EXPECT_NE(error.Message().find(u"Access is denied."), std::u16string::npos);
    }
    EXPECT_EQ(iniFiles.writes.size(), c.iniWrites);
    EXPECT_EQ(keys.calls.empty(), c.iniWrites < 4) << "the registry is left alone after Config.INI";
    EXPECT_EQ(keys.keys[kEntry], c.entry);
    EXPECT_EQ(keys.keys[kMaker], Values());
    EXPECT_EQ(iniFiles.openWriters, 0);
    EXPECT_EQ(keys.openKeys, 0);
  }
}

}  // namespace
}  // namespace kelvora::install
