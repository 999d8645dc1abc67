/*
 * Checks that UTF-8 and UTF-16 conversions undo each other on valid text and turn malformed input
 * into U+FFFD, and that an OsError's message joins its code and system text.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

#include "platform/os_error.h"

namespace kelvora::platform {
namespace {

TEST(Utf, RoundTripsAndReplacesInvalidInput) {
  const std::u16string text = u"Kelvora \u06A9\u0644\u0645\u0647 \U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  // The literal is split because a hex escape swallows following hex digits, so the b would join
  // \xFF.
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(OsError, CarriesCodeAndSystemText) {
  const OsError error(1450, u"Insufficient system resources exist.");
  EXPECT_EQ(error.Code(), 1450U);
  EXPECT_EQ(error.Message(), u"System Error.  Code: 1450.\r\nInsufficient system resources exist.");
  EXPECT_EQ(ErrorText(error), error.Message());
  EXPECT_EQ(ErrorText(std::runtime_error("plain")), u"plain");
}

}  // namespace
}  // namespace kelvora::platform
