/*
 * Tests free space given in whole megabytes, and licence bytes decoded to text and split into
 * lines, without creating the wizard's form. The disk fake answers from a table keyed by root
 * folder and notes the roots it was asked for, so a test can check the query as well as the
 * result.
 */
#include <gtest/gtest.h>

#include "fakes/fake_form.h"
#include "wizard/free_megabytes.h"
#include "wizard/licence_text.h"

namespace kelvora::wizard {
namespace {

TEST(FreeMegabytes, DriveLettersAndTheMegabyteBoundary) {
  const struct {
    const char* name;
    char16_t drive;
    std::u16string root;
    std::optional<std::int64_t> bytes;
    std::int64_t megabytes;
  } cases[] = {
      {"1 MiB less one byte", u'C', u"C:\\", 1048575, 0},
      {"exactly 1 MiB", u'C', u"C:\\", 1048576, 1},
      {"lower-case letter is upper-cased", u'c', u"C:\\", 3 * 1048576 + 5, 3},
      {"z", u'z', u"Z:\\", 10 * 1048576, 10},
      {"no such drive", u'Q', u"Q:\\", std::nullopt, 0},
      {"@ is the current drive", u'@', u"", 7 * 1048576, 7},
      {"large disk", u'D', u"D:\\", 5'000'000LL * 1048576, 5'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeDiskSpace disks;
    // A root left out of the fake's table stands for a drive that does not exist, which must count
    // as 0 megabytes.
    if (c.bytes) disks.freeBytes[c.root] = *c.bytes;
    EXPECT_EQ(FreeMegabytes(c.drive, disks), c.megabytes);
    // One query per call, by root folder; '@' (64 - 64 = 0) asks with an empty root.
    EXPECT_EQ(disks.asked, std::vector<std::u16string>{c.root});
  }
}

TEST(FreeMegabytes, OnlyDriveNumbersFrom0To255AreAsked) {
  const struct {
    char16_t character;
    bool asked;
  } cases[] = {
      {u'?', false},       // 63 - 64 = -1
      {u'\u06A9', false},  // far above 255
      {u'\u013F', true},   // 319 - 64 = 255: still a drive number, one that does not exist
      {u'\u0140', false},  // 256
  };
  for (const auto& c : cases) {
    fakes::FakeDiskSpace disks;
    EXPECT_EQ(FreeMegabytes(c.character, disks), 0);
    // The result is 0 in every case, so only the number of queries tells a refused character from
    // a missing drive.
    EXPECT_EQ(disks.asked.size(), c.asked ? 1U : 0U) << static_cast<int>(c.character);
  }
}

TEST(LicenceText, DecodedByItsByteOrderMark) {
  const fakes::FakeTextFiles files;
  // Bytes containing zeros carry an explicit length, as a plain literal would end at the first
  // zero: the first case would keep 3 of its 6 bytes.
  const struct {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0\xA9\x06",
                   6),
       u"A\u06A9"},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\x06\xA9", 6), u"A\u06A9"},
      {"UTF-8 with mark",
       "\xEF\xBB\xBF"
       "A\xDA\xA9",
       u"A\u06A9"},
      {"ANSI without mark", "caf\xE9", u"caf\u00E9"},
      {"empty", "", u""},
      {"UTF-16 LE, odd trailing byte dropped",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       u"A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeLicenceBytes(c.bytes, files), c.text);
  }
}

TEST(LicenceText, LinesBreakAtCrLfLfAndCr) {
  EXPECT_EQ(SplitLines(u"a\r\nb\nc\rd"), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  // A break ends a line rather than separating two, so the final CR LF adds no empty line.
  EXPECT_EQ(SplitLines(u"a\r\n\r\nb\r\n"), (std::vector<std::u16string>{u"a", u"", u"b"}));
  // LF then CR is two breaks, unlike the pair CR LF.
  EXPECT_EQ(SplitLines(u"\n\r"), (std::vector<std::u16string>{u"", u""}));
  EXPECT_TRUE(SplitLines(u"").empty());
}

}  // namespace
}  // namespace kelvora::wizard
