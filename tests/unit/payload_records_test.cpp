/*
 * Checks how sizes and digests of payload files are read from the Setup section of an INI file.
 * Each test fills a fake INI, opens a reader on it and passes that to the record reader, whose
 * result is either a list of records or the first key whose value is malformed, never both. The
 * single parsers for sizes and digests are also called directly, to see the values themselves.
 */
#include "startup/payload_records.h"

#include <gtest/gtest.h>

#include "fakes/fake_digests.h"
#include "fakes/fake_platform.h"

namespace kelvora::startup {
namespace {

// 64 hexadecimal digits, the text of a 32-byte digest; the refused digests below are mostly made
// by altering this one.
const std::u16string kDigestA(64, u'a');
const std::u16string kDigestMixed =
    u"0123456789ABCDEFabcdef0123456789ABCDEFabcdef0123456789abcdefABCD";

TEST(PayloadRecordsTest, SizesAndDigestsAreReadOrRefusedAsTheyStand) {
  const struct {
    const char* name;
    std::u16string key;
    // The largest accepted size is 2 to the power 64 minus 1, and one more is refused instead of
    // wrapping to 0. Length counts as well: leading zeros are fine in 00042, but 21 digits are
    // refused even where the value is just 1.
    std::u16string value;
    bool valid;
  } cases[] = {
      {"a size", u"KData.pak.Size", u"226492416", true},
      {"size 0 (an empty file)", u"KData.pak.Size", u"0", true},
      {"the largest size", u"KData.pak.Size", u"18446744073709551615", true},
      {"leading zeros", u"KData.pak.Size", u"00042", true},
      {"a digest in small letters", u"KData.pak.SHA256", kDigestA, true},
      {"a digest in mixed letters", u"KData.pak.SHA256", kDigestMixed, true},
      {"key names in another letter case", u"kdata.PAK.sha256", kDigestA, true},
      {"an empty size", u"KData.pak.Size", u"", false},
      {"a negative size", u"KData.pak.Size", u"-1", false},
      {"a signed size", u"KData.pak.Size", u"+12", false},
      {"a hexadecimal size", u"KData.pak.Size", u"0x10", false},
      {"a size with a unit", u"KData.pak.Size", u"12 MB", false},
      {"a size past 64 bits", u"KData.pak.Size", u"18446744073709551616", false},
      {"a size of 21 digits", u"KData.pak.Size", u"000000000000000000001", false},
      {"a question mark", u"KData.pak.Size", u"?", false},
      {"an empty digest", u"KData.pak.SHA256", u"", false},
      {"a digest one digit short", u"KData.pak.SHA256", kDigestA.substr(1), false},
      {"a digest one digit long", u"KData.pak.SHA256", kDigestA + u"a", false},
      {"a digest with a letter past f", u"KData.pak.SHA256", kDigestA.substr(1) + u"g", false},
      {"a digest with a blank inside", u"KData.pak.SHA256",
       kDigestA.substr(0, 32) + u" " + kDigestA.substr(33), false},
      {"a SHA-1 digest", u"KData.pak.SHA256", std::u16string(40, u'a'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::Journal journal;
    fakes::FakeIniFiles ini(journal);
    ini.Set(u"Setup", c.key, c.value);
    const auto reader = ini.OpenForReading(u"C:\\Payload\\Setup.ini");
    const auto read = ReadPayloadRecords(*reader);
    if (c.valid) {
      // Yields null if the result holds a malformed key, so the ASSERT below reports that before
      // the pointer is used.
      const auto* records = std::get_if<std::vector<PayloadRecord>>(&read);
      ASSERT_NE(records, nullptr);
      ASSERT_EQ(records->size(), 1U);
      // The name comes back in its standard spelling even for the case whose key was written as
      // kdata.PAK.
      EXPECT_EQ((*records)[0].name, u"KData.pak");
    } else {
      // The refused key and its text are handed back unchanged, so a message can show what stood
      // in the file. If records came back instead, get would throw and the test would fail.
      EXPECT_EQ(std::get<MalformedPayloadKey>(read), (MalformedPayloadKey{c.key, c.value}));
    }
  }
}

TEST(PayloadRecordsTest, ValuesAreTakenAsNumbersAndBytes) {
  EXPECT_EQ(ParsePayloadSize(u"18446744073709551615"), 18446744073709551615ULL);
  EXPECT_EQ(ParsePayloadSize(u"00042"), 42U);
  const auto digest = ParseSha256(kDigestMixed);
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ((*digest)[0], 0x01);
  // Two digits make one byte, so byte 5 comes from digits 10 and 11, A and B, and byte 31 from the
  // last two.
  EXPECT_EQ((*digest)[5], 0xAB);
  EXPECT_EQ((*digest)[31], 0xCD);
  // Turning a digest back into text gives small letters, whatever the case it was read from.
  EXPECT_EQ(Sha256Text(*digest),
            u"0123456789abcdefabcdef0123456789abcdefabcdef0123456789abcdefabcd");
}

TEST(PayloadRecordsTest, OnlyThePayloadFilesRecordedAreReturnedInTheirOrder) {
  fakes::Journal journal;
  fakes::FakeIniFiles ini(journal);
  // Set before the KData.pak key on purpose: the result must follow the reader's own order of
  // files, not the order of lines in the INI.
  ini.Set(u"Setup", u"msvcr71.dll.Size", u"7");
  ini.Set(u"Setup", u"KData.pak.SHA256", kDigestA);
  ini.Set(u"Setup", u"Setup.ini.Size", u"oops");  // not a recorded file: never read
  ini.Set(u"Setup", u"readme.txt.Size", u"oops");
  const auto reader = ini.OpenForReading(u"C:\\Payload\\Setup.ini");
  const auto records = std::get<std::vector<PayloadRecord>>(ReadPayloadRecords(*reader));
  ASSERT_EQ(records.size(), 2U);
  // One key is enough for a record; the value that was not given stays empty rather than becoming
  // 0.
  EXPECT_EQ(records[0], (PayloadRecord{u"KData.pak", std::nullopt, ParseSha256(kDigestA)}));
  EXPECT_EQ(records[1], (PayloadRecord{u"msvcr71.dll", 7U, std::nullopt}));
}

TEST(PayloadRecordsTest, APayloadWithoutKeysRecordsNothing) {
  fakes::Journal journal;
  fakes::FakeIniFiles ini(journal);
  ini.Set(u"Setup", u"AppName", u"Kelvora Dictionary");
  const auto reader = ini.OpenForReading(u"C:\\Payload\\Setup.ini");
  EXPECT_TRUE(std::get<std::vector<PayloadRecord>>(ReadPayloadRecords(*reader)).empty());
}

TEST(PayloadRecordsTest, TheFirstMalformedKeyInTheFilesOrderIsReported) {
  fakes::Journal journal;
  fakes::FakeIniFiles ini(journal);
  ini.Set(u"Setup", u"la_en.txt.Size", u"x");
  ini.Set(u"Setup", u"unrar.dll.SHA256", u"y");
  ini.Set(u"Setup", u"unrar.dll.Size", u"z");
  const auto reader = ini.OpenForReading(u"C:\\Payload\\Setup.ini");
  // Neither the first key set nor the first one set for unrar.dll is reported: files are taken in
  // the reader's order, with unrar.dll before la_en.txt, and a file's size is looked at before its
  // digest.
  EXPECT_EQ(std::get<MalformedPayloadKey>(ReadPayloadRecords(*reader)),
            (MalformedPayloadKey{u"unrar.dll.Size", u"z"}));
}

}  // namespace
}  // namespace kelvora::startup
