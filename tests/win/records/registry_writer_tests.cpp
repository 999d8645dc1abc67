// The registry adapter's writing side against the real registry: keys of the test's own under
// HKEY_LOCAL_MACHINE, read back through the raw API.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/os_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/wide_text.h"
#include "records/registry_oracle.h"
#include "support/step_error.h"
#include "support/unique_token.h"

namespace kelvora::wintest {
namespace {

using platform::win32::FromWide;
using platform::win32::Wide;
using platform::win32::Win32Registry;

const std::u16string kPersian = u"\u06A9\u0644\u0648\u0631\u0627";

class RegistryWriterTest : public ::testing::Test {
 protected:
  // A key of this test's own, removed with everything below it at the end.
  const OwnKeyTree tree_{L"Software\\KelvoraRecordsTests\\" + test_support::UniqueToken(L"writer")};
  const std::u16string root_ = FromWide(tree_.Path());
  Win32Registry registry_;
};

// Missing keys on the way are made; the strings are REG_SZ with their terminating NUL stored.
TEST_F(RegistryWriterTest, ANewKeyBelowMissingOnesHoldsTheStringsWritten) {
  const std::u16string path = root_ + u"\\Uninstall\\Kelvora";
  {
    const auto key = registry_.CreateLocalMachineKey(path);
    key->WriteString(u"DisplayName", u"Kelvora");
    key->WriteString(u"Persian", kPersian);
    key->WriteString(u"Empty", u"");
  }
  const struct {
    const wchar_t* name;
    std::u16string data;
  } cases[] = {{L"DisplayName", u"Kelvora"}, {L"Persian", kPersian}, {L"Empty", u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(test_support::Utf8(c.name));
    const std::optional<StoredValue> value = ReadStoredValue(Wide(path), c.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->data, Wide(c.data) + L'\0') << "stored with its terminating NUL";
  }
}

// Numbers are REG_DWORD, four bytes, the whole 32-bit range; a number written over a string of
// the same name replaces it, type and all.
TEST_F(RegistryWriterTest, NumbersAreStoredAsDwords) {
  const std::u16string path = root_ + u"\\Uninstall\\Kelvora";
  SetStoredString(Wide(path), L"EstimatedSize", L"12");
  const struct {
    const wchar_t* name;
    std::uint32_t number;
  } cases[] = {{L"NoModify", 1},
               {L"Zero", 0},
               {L"EstimatedSize", 70001},
               {L"Largest", 0xFFFFFFFFU},
               {L"HighBitsOnly", 0x12340000U}};
  {
    const auto key = registry_.CreateLocalMachineKey(path);
    for (const auto& c : cases) key->WriteDword(FromWide(c.name), c.number);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(test_support::Utf8(c.name));
    const std::optional<StoredValue> value = ReadStoredValue(Wide(path), c.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(StoredDword(*value), std::optional<DWORD>(c.number));
  }
  // Not a string to the adapter's own reader.
  EXPECT_EQ(registry_.OpenLocalMachineKey(path)->ReadString(u"EstimatedSize"), u"");
}

// Creating or opening a key that is there changes nothing in it; a value written again is
// replaced, the others stay.
TEST_F(RegistryWriterTest, ExistingKeysKeepTheirOtherValues) {
  const std::u16string path = root_ + u"\\Marvestel";
  SetStoredString(Wide(path), L"Other Product", L"D:\\Other\\");
  SetStoredString(Wide(path), L"Kelvora", L"C:\\Old\\");

  registry_.CreateLocalMachineKey(path)->WriteString(u"Kelvora", u"C:\\New\\");
  const auto parent = registry_.OpenLocalMachineKey(root_);
  ASSERT_NE(parent, nullptr);
  const auto subkey = parent->CreateSubkey(u"Marvestel");
  EXPECT_EQ(subkey->ReadString(u"Kelvora"), u"C:\\New\\");
  EXPECT_EQ(subkey->ReadString(u"Other Product"), u"D:\\Other\\");
  subkey->WriteString(u"Third", u"3");
  EXPECT_EQ(ReadStoredValue(Wide(path), L"Other Product").value().data,
            std::wstring(L"D:\\Other\\") + L'\0');
  EXPECT_EQ(ReadStoredValue(Wide(path), L"Third").value().data, std::wstring(L"3") + L'\0');
}

// Another program deletes the key while setup holds it open: the write raises the system's
// error, with its text.
TEST_F(RegistryWriterTest, AValueInADeletedKeyRaisesTheSystemsError) {
  const std::u16string path = root_ + u"\\Gone";
  const auto key = registry_.CreateLocalMachineKey(path);
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, Wide(path).c_str()), ERROR_SUCCESS);
  const struct {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"a string", [&] { key->WriteString(u"DisplayName", u"Kelvora"); }},
      {"a number", [&] { key->WriteDword(u"EstimatedSize", 70001); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write();
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::OsError& error) {
      EXPECT_EQ(error.Code(), static_cast<std::uint32_t>(ERROR_KEY_DELETED));
      EXPECT_NE(error.Message().find(platform::win32::SystemErrorText(ERROR_KEY_DELETED)),
                std::u16string::npos)
          << test_support::Utf8(Wide(error.Message()));
    }
  }
}

// Below a volatile key (one the system forgets at the restart) no lasting key can be made:
// both ways of creating one raise the system's refusal, with its text.
TEST_F(RegistryWriterTest, AKeyThatCannotBeCreatedRaisesTheSystemsError) {
  const std::u16string volatileKey = root_ + u"\\Volatile";
  CreateVolatileKey(Wide(volatileKey));
  const auto parent = registry_.OpenLocalMachineKey(volatileKey);
  ASSERT_NE(parent, nullptr);
  const struct {
    const char* name;
    std::function<void()> create;
  } cases[] = {
      {"by its full path", [&] { registry_.CreateLocalMachineKey(volatileKey + u"\\Kelvora"); }},
      {"below its opened parent", [&] { parent->CreateSubkey(u"Kelvora"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.create();
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::OsError& error) {
      EXPECT_EQ(error.Code(), static_cast<std::uint32_t>(ERROR_CHILD_MUST_BE_VOLATILE));
      EXPECT_NE(
          error.Message().find(platform::win32::SystemErrorText(ERROR_CHILD_MUST_BE_VOLATILE)),
          std::u16string::npos)
          << test_support::Utf8(Wide(error.Message()));
    }
  }
  EXPECT_FALSE(KeyExists(Wide(volatileKey) + L"\\Kelvora"));
}

}  // namespace
}  // namespace kelvora::wintest
