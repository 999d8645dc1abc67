/*
 * Checks how the [Setup] section of Setup.ini is read into the setup state, and which states count
 * as usable. ReadSetupConfig fills the state without reporting errors: absent keys become empty
 * text or 0, and IsSetupConfigUsable judges the result afterwards. The number parser behind the
 * required space is checked on its own first.
 */
#include "startup/setup_config.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "lib/integer_text.h"

namespace kelvora::startup {
namespace {

// The whole text has to be a number, so 600MB fails and is not read as 600. Decimal values must
// fit 32 bits with sign. Hexadecimal ones, after 0x or $, may use all 32 bits and are taken as a
// bit pattern: $FFFFFFFF gives -1, while 0x100000000 needs a 33rd bit and fails.
TEST(ParseInteger, AcceptedAndRejectedForms) {
  const struct {
    std::u16string text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"600", 600},
      {u"+600", 600},
      {u"-5", -5},
      {u"0", 0},
      {u"0x258", 600},
      {u"0X258", 600},
      {u"$258", 600},
      {u"$ff", 255},
      {u"-0x10", -16},
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {u"$FFFFFFFF", -1},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"0x100000000", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"0x", std::nullopt},
      {u"$", std::nullopt},
      {u"600MB", std::nullopt},
      {u"six hundred", std::nullopt},
      {u"1e3", std::nullopt},
      {u"12 34", std::nullopt},
      {u"0x25G", std::nullopt},
      {u"\u0666\u0660\u0660", std::nullopt},  // Arabic-Indic digits are not read as numbers
  };
  for (const auto& c : cases) {
    // Each character is cut to one byte, which garbles the Arabic-Indic row, but only in the
    // trace: the parser gets the original text.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(lib::ParseInteger(c.text), c.value);
  }
}

class SetupConfigTest : public ::testing::Test {
 protected:
  // The folder ends with a backslash, as the path expected below is C:\Payload\Setup.ini.
  SetupConfigTest() { state.SetupDir = u"C:\\Payload\\"; }
  // May be called again after more keys are set; it then reads into the same state.
  void Read() { ReadSetupConfig(ini, state); }

  fakes::Journal journal;
  fakes::FakeIniFiles ini{journal};
  lib::SetupState state;
};

TEST_F(SetupConfigTest, ReadsTheSixKeysInOrderAndReleasesTheReader) {
  ini.Set(u"Setup", u"AppName", u"Kelvora Dictionary");
  ini.Set(u"Setup", u"LinkExe", u"Bin\\Kelvora.exe");
  ini.Set(u"Setup", u"ReqFreeSpace", u"600");
  ini.Set(u"Setup", u"LinkName", u"Kelvora");
  ini.Set(u"Setup", u"Version", u"1.0.0");
  ini.Set(u"Setup", u"Publisher", u"Marvestel");
  Read();
  EXPECT_EQ(ini.openedPath, u"C:\\Payload\\Setup.ini");
  EXPECT_EQ(ini.keysRead, (std::vector<std::u16string>{u"AppName", u"LinkExe", u"ReqFreeSpace",
                                                       u"LinkName", u"Version", u"Publisher"}));
  // The reader must be released by the time the call returns.
  EXPECT_EQ(ini.openReaders, 0);
  EXPECT_EQ(state.AppName, u"Kelvora Dictionary");
  EXPECT_EQ(state.LinkExe, u"Bin\\Kelvora.exe");
  EXPECT_EQ(state.ReqFreeSpace, 600);
  EXPECT_EQ(state.LinkName, u"Kelvora");
  // The field is named differently from its key, which is Version.
  EXPECT_EQ(state.DisplayVersion, u"1.0.0");
  EXPECT_EQ(state.Publisher, u"Marvestel");
  EXPECT_TRUE(IsSetupConfigUsable(state));
}

// Version and Publisher only describe the product: absent they read as empty, and neither
// makes a configuration usable or unusable.
TEST_F(SetupConfigTest, VersionAndPublisherAreOptional) {
  const struct {
    const char* name;
    bool required, version, publisher;
  } cases[] = {
      {"neither", true, false, false},
      {"version alone", true, true, false},
      {"publisher alone", true, false, true},
      {"both, without the required keys", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake and a new state for each case, since keys set for an earlier one would otherwise
    // still be found.
    fakes::FakeIniFiles files{journal};
    if (c.required) {
      files.Set(u"Setup", u"AppName", u"Kelvora Dictionary");
      files.Set(u"Setup", u"LinkExe", u"Kelvora.exe");
      files.Set(u"Setup", u"ReqFreeSpace", u"600");
    }
    // Section and key are written in another letter case here, so the optional keys are covered
    // for that too.
    if (c.version) files.Set(u"setup", u"VERSION", u"2.1");
    if (c.publisher)
      files.Set(u"SETUP", u"publisher", u"\u0645\u0627\u0631\u0648\u0633\u062A\u0644");
    lib::SetupState read;
    read.SetupDir = u"C:\\Payload\\";
    ReadSetupConfig(files, read);
    EXPECT_EQ(read.DisplayVersion, c.version ? u"2.1" : u"");
    EXPECT_EQ(read.Publisher, c.publisher ? u"\u0645\u0627\u0631\u0648\u0633\u062A\u0644" : u"");
    EXPECT_EQ(IsSetupConfigUsable(read), c.required);
  }
}

TEST_F(SetupConfigTest, LinkNameDefaultsToAppNameOnlyWhenTheKeyIsAbsent) {
  ini.Set(u"Setup", u"AppName", u"Kelvora Dictionary");
  ini.Set(u"Setup", u"LinkExe", u"Kelvora.exe");
  ini.Set(u"Setup", u"ReqFreeSpace", u"0x258");
  Read();
  EXPECT_EQ(state.LinkName, u"Kelvora Dictionary");
  EXPECT_EQ(state.ReqFreeSpace, 600);

  // A key that is present but empty is a value of its own. The second read must replace the name
  // taken from AppName before, and not fall back to it again.
  ini.Set(u"Setup", u"LinkName", u"");
  Read();
  EXPECT_EQ(state.LinkName, u"");
  // An empty link name does not count against the configuration.
  EXPECT_TRUE(IsSetupConfigUsable(state));
}

TEST_F(SetupConfigTest, SectionAndKeysInOtherLetterCase) {
  ini.Set(u"SETUP", u"appname", u"A");
  ini.Set(u"setup", u"LINKEXE", u"a.exe");
  ini.Set(u"sEtUp", u"reqfreespace", u"-1");
  Read();
  EXPECT_EQ(state.AppName, u"A");
  EXPECT_EQ(state.LinkExe, u"a.exe");
  EXPECT_EQ(state.ReqFreeSpace, -1);
}

// No key is set at all. LinkName is empty because it takes over the equally empty AppName.
TEST_F(SetupConfigTest, MissingFileGivesDefaults) {
  Read();
  EXPECT_EQ(state.AppName, u"");
  EXPECT_EQ(state.LinkExe, u"");
  EXPECT_EQ(state.ReqFreeSpace, 0);
  EXPECT_EQ(state.LinkName, u"");
  EXPECT_EQ(state.DisplayVersion, u"");
  EXPECT_EQ(state.Publisher, u"");
  EXPECT_FALSE(IsSetupConfigUsable(state));
}

TEST_F(SetupConfigTest, LongValuesAreCutAt2047Characters) {
  const std::u16string longName(3000, u'k');
  ini.Set(u"Setup", u"AppName", longName);
  ini.Set(u"Setup", u"Version", longName);
  // One character over the limit, to catch a cut that is off by one; the other two values are far
  // beyond it.
  ini.Set(u"Setup", u"Publisher", longName.substr(0, 2048));
  Read();
  EXPECT_EQ(state.AppName, longName.substr(0, 2047));
  // No LinkName is set, so it takes AppName as already cut.
  EXPECT_EQ(state.LinkName, longName.substr(0, 2047));
  EXPECT_EQ(state.DisplayVersion, longName.substr(0, 2047));
  EXPECT_EQ(state.Publisher, longName.substr(0, 2047));
}

// Zero stands for an absent or unreadable number as well as a written 0, so all three make the
// configuration unusable. The rule asks only for a value other than zero, which is why -20 passes.
TEST(SetupConfigRule, UsableOnlyWithNameExecutableAndNonZeroSpace) {
  const struct {
    const char* name;
    std::u16string appName, linkExe;
    std::int32_t space;
    bool usable;
  } cases[] = {
      {"all given", u"K", u"k.exe", 600, true},
      {"negative space", u"K", u"k.exe", -20, true},
      {"no AppName", u"", u"k.exe", 600, false},
      {"no LinkExe", u"K", u"", 600, false},
      {"zero space (also unreadable text)", u"K", u"k.exe", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lib::SetupState state;
    state.AppName = c.appName;
    state.LinkExe = c.linkExe;
    state.ReqFreeSpace = c.space;
    EXPECT_EQ(IsSetupConfigUsable(state), c.usable);
  }
}

}  // namespace
}  // namespace kelvora::startup
