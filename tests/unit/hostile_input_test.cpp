// Hostile inputs to the rules that read the distributor's files: Setup.ini as its reader hands
// it over (keys missing, values of any length, integers in every odd form) and the licence
// texts (empty, cut short, invalid, very large). Whatever comes in, the rules give an answer
// that follows from their description, and never crash or run away.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_platform.h"
#include "lib/integer_text.h"
#include "startup/setup_config.h"
#include "wizard/licence_text.h"

namespace kelvora {
namespace {

std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text.substr(0, 40)) {
    out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                 : "\\u" + std::to_string(static_cast<unsigned>(c));
  }
  return text.size() > 40 ? out + "... (" + std::to_string(text.size()) + " characters)" : out;
}

// --- Integers ---------------------------------------------------------------------------------

TEST(HostileIntegerText, OnlyTheDescribedFormsAreNumbers) {
  const std::u16string manyNines(10'000, u'9');
  const std::u16string manyZeros = std::u16string(10'000, u'0') + u"600";
  const struct {
    std::u16string text;
    std::optional<std::int32_t> value;
  } cases[] = {
      // Leading zeros do not count towards the 32 bits, in either base.
      {manyZeros, 600},
      {u"0x00000000000000000258", 600},
      {u"-0", 0},
      {u"+0x10", 16},
      {u"-$10", -16},
      {u"$ffffffff", -1},
      {u"$80000000", std::numeric_limits<std::int32_t>::min()},
      {u"0x7FFFFFFF", std::numeric_limits<std::int32_t>::max()},
      // Far beyond 32 bits: no number, and no wrap-around on the way.
      {manyNines, std::nullopt},
      {u"18446744073709551616", std::nullopt},
      {u"0x10000000000000000", std::nullopt},
      {u"$" + std::u16string(5'000, u'F'), std::nullopt},
      // One sign, in front of everything.
      {u"+-5", std::nullopt},
      {u"-+5", std::nullopt},
      {u"--5", std::nullopt},
      {u"++5", std::nullopt},
      {u"0x-5", std::nullopt},
      {u"$-5", std::nullopt},
      {u"$+5", std::nullopt},
      {u"5-", std::nullopt},
      // One base prefix.
      {u"$0x5", std::nullopt},
      {u"0x$5", std::nullopt},
      {u"0x0x5", std::nullopt},
      {u"$$5", std::nullopt},
      {u"0b101", std::nullopt},
      {u"0o17", std::nullopt},
      // Blanks and control characters are not digits (the profile reader trims a value's ends).
      {u" 600", std::nullopt},
      {u"600 ", std::nullopt},
      {u"\t600", std::nullopt},
      {u"6 00", std::nullopt},
      {std::u16string(u"6\0"
                      u"00",
                      4),
       std::nullopt},
      {std::u16string(u"600\0", 4), std::nullopt},
      {u"600\r\n", std::nullopt},
      // Digit look-alikes and separators.
      {u"\uFF16\uFF10\uFF10", std::nullopt},  // full-width digits
      {u"\u06F6\u06F0\u06F0", std::nullopt},  // Persian digits
      {u"6,000", std::nullopt},
      {u"6.0", std::nullopt},
      {u"1_000", std::nullopt},
      {u"\uFEFF600", std::nullopt},  // a byte-order mark left in front
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(lib::ParseInteger(c.text), c.value);
  }
}

// --- Setup.ini as its reader hands it over ----------------------------------------------------

class HostileSetupIni : public ::testing::Test {
 protected:
  HostileSetupIni() { state.SetupDir = u"C:\\Payload\\"; }
  void Read() { startup::ReadSetupConfig(ini, state); }

  fakes::Journal journal;
  fakes::FakeIniFiles ini{journal};
  lib::SetupState state;
};

// Each key left out alone: its default, and whether the rest still makes a usable file.
TEST_F(HostileSetupIni, EachKeyMissingAlone) {
  const struct {
    const char16_t* missing;
    std::u16string appName, linkExe, linkName;
    std::int32_t space;
    bool usable;
  } cases[] = {
      {u"AppName", u"", u"K.exe", u"Link", 600, false},
      {u"LinkExe", u"Kelvora", u"", u"Link", 600, false},
      {u"ReqFreeSpace", u"Kelvora", u"K.exe", u"Link", 0, false},
      // LinkName is no part of the rule: it takes AppName.
      {u"LinkName", u"Kelvora", u"K.exe", u"Kelvora", 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.missing));
    ini.values.clear();
    state = {};
    state.SetupDir = u"C:\\Payload\\";
    const std::pair<const char16_t*, const char16_t*> keys[] = {{u"AppName", u"Kelvora"},
                                                                {u"LinkExe", u"K.exe"},
                                                                {u"ReqFreeSpace", u"600"},
                                                                {u"LinkName", u"Link"}};
    for (const auto& [key, value] : keys) {
      if (std::u16string_view(key) != c.missing) ini.Set(u"Setup", key, value);
    }
    Read();
    EXPECT_EQ(state.AppName, c.appName);
    EXPECT_EQ(state.LinkExe, c.linkExe);
    EXPECT_EQ(state.LinkName, c.linkName);
    EXPECT_EQ(state.ReqFreeSpace, c.space);
    EXPECT_EQ(startup::IsSetupConfigUsable(state), c.usable);
    EXPECT_EQ(ini.openReaders, 0);
  }
}

// Values of 100 KB and of 10 MB: every text cut to its first 2047 characters; a number that
// long is no number.
TEST_F(HostileSetupIni, HugeValuesAreCutAndHugeNumbersReadAsZero) {
  for (const std::size_t length : {std::size_t{100'000}, std::size_t{10'000'000}}) {
    SCOPED_TRACE(length);
    std::u16string name(length, u'n');
    name.front() = u'N';
    const std::u16string exe(length, u'x');
    const std::u16string link(length, u'l');
    ini.Set(u"Setup", u"AppName", name);
    ini.Set(u"Setup", u"LinkExe", exe);
    ini.Set(u"Setup", u"LinkName", link);
    ini.Set(u"Setup", u"ReqFreeSpace", std::u16string(length, u'7'));
    Read();
    EXPECT_EQ(state.AppName, name.substr(0, startup::kMaxIniValueLength));
    EXPECT_EQ(state.LinkExe, exe.substr(0, startup::kMaxIniValueLength));
    EXPECT_EQ(state.LinkName, link.substr(0, startup::kMaxIniValueLength));
    EXPECT_EQ(state.ReqFreeSpace, 0);
    EXPECT_FALSE(startup::IsSetupConfigUsable(state));
  }
}

// A number is read from the first 2047 characters only: leading zeros beyond the cut leave
// nothing to read.
TEST_F(HostileSetupIni, ANumberIsReadFromTheCutText) {
  ini.Set(u"Setup", u"AppName", u"Kelvora");
  ini.Set(u"Setup", u"LinkExe", u"K.exe");
  ini.Set(u"Setup", u"ReqFreeSpace", std::u16string(2044, u'0') + u"600");
  Read();
  EXPECT_EQ(state.ReqFreeSpace, 600);
  ini.Set(u"Setup", u"ReqFreeSpace", std::u16string(2047, u'0') + u"600");
  Read();
  EXPECT_EQ(state.ReqFreeSpace, 0);
  EXPECT_FALSE(startup::IsSetupConfigUsable(state));
}

// --- Licence texts ----------------------------------------------------------------------------

// No code unit of a high surrogate without its low one after it, nor a low one alone.
bool IsWellFormedUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::string Bytes(std::string_view text) { return std::string(text); }
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

TEST(HostileLicenceText, MarksAloneAndCutShortTexts) {
  const fakes::FakeTextFiles files;
  const struct {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"UTF-16 LE mark alone", Bytes("\xFF\xFE"), u""},
      {"UTF-16 BE mark alone", Bytes("\xFE\xFF"), u""},
      {"UTF-8 mark alone", Bytes("\xEF\xBB\xBF"), u""},
      {"UTF-16 LE mark and one byte",
       Bytes("\xFF\xFE"
             "A"),
       u""},
      {"UTF-16 BE, odd trailing byte dropped", Bytes("\xFE\xFF\0A\x06"), u"A"},
      // Half a mark is no mark: the bytes are ANSI text.
      {"one byte FF", Bytes("\xFF"), u"\u00FF"},
      {"one byte FE", Bytes("\xFE"), u"\u00FE"},
      {"half a UTF-8 mark", Bytes("\xEF\xBB"), u"\u00EF\u00BB"},
      // A second mark belongs to the text.
      {"UTF-16 LE mark twice",
       Bytes("\xFF\xFE\xFF\xFE"
             "A\0"),
       u"\uFEFFA"},
      {"UTF-8 mark twice",
       Bytes("\xEF\xBB\xBF\xEF\xBB\xBF"
             "a"),
       u"\uFEFFa"},
      // Code units of nothing are kept as they are: the window shows the text up to them.
      {"UTF-16 LE with a NUL",
       Bytes("\xFF\xFE"
             "A\0\0\0B\0"),
       std::u16string(u"A\0B", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wizard::DecodeLicenceBytes(c.bytes, files), c.text);
  }
}

// Invalid UTF-8 after its mark: the readable letters come through in order, each broken
// sequence shows as U+FFFD, and the text handed to the window is well-formed UTF-16.
TEST(HostileLicenceText, InvalidUtf8ShowsReplacementCharacters) {
  const fakes::FakeTextFiles files;
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"stray continuation byte", Bytes("a\x80z")},
      {"bytes that never occur", Bytes("a\xFE\xFFz")},
      {"overlong slash", Bytes("a\xC0\xAFz")},
      {"encoded high surrogate", Bytes("a\xED\xA0\x80z")},
      {"encoded surrogate pair", Bytes("a\xED\xA0\x80\xED\xB0\x80z")},
      {"beyond U+10FFFF", Bytes("a\xF4\x90\x80\x80z")},
      {"lead byte then a letter", Bytes("a\xE2z")},
      {"cut short at the end", Bytes("a\xE2\x82")},
      {"Persian letter cut short", Bytes("a\xDA")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = wizard::DecodeLicenceBytes("\xEF\xBB\xBF" + c.body, files);
    EXPECT_TRUE(IsWellFormedUtf16(text)) << Printable(text);
    EXPECT_NE(text.find(u'\uFFFD'), std::u16string::npos) << Printable(text);
    EXPECT_EQ(text.front(), u'a');
    if (c.body.back() == 'z') EXPECT_EQ(text.back(), u'z') << Printable(text);
    EXPECT_LE(text.size(), c.body.size());
  }
}

// Lone surrogates in a UTF-16 file reach the window as they are: the system shows a box for
// each; nothing is dropped or merged around them.
TEST(HostileLicenceText, LoneSurrogatesInUtf16AreKept) {
  const fakes::FakeTextFiles files;
  EXPECT_EQ(wizard::DecodeLicenceBytes(Bytes("\xFF\xFE\x00\xD8"
                                             "A\0\x00\xDC"),
                                       files),
            (std::u16string{0xD800, u'A', 0xDC00}));
}

// A 20 MB licence file, read whole: every line in place. UTF-16 of odd length: its last
// byte is no character.
TEST(HostileLicenceText, ATwentyMegabyteFileIsReadWhole) {
  const std::u16string line(48, u'L');
  std::string bytes = "\xFF\xFE";
  bytes.reserve(20U << 20);
  std::size_t lineCount = 0;
  while (bytes.size() + (line.size() + 2) * 2 + 1 <= (20U << 20)) {
    for (const char16_t c : line + u"\r\n") {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    ++lineCount;
  }
  bytes.push_back('X');

  fakes::FakeTextFiles files;
  files.files[u"C:\\P\\la_fa.txt"] = std::move(bytes);
  const std::vector<std::u16string> lines = wizard::LoadLicenceLines(u"C:\\P\\la_fa.txt", files);
  ASSERT_EQ(lines.size(), lineCount);
  EXPECT_TRUE(
      std::all_of(lines.begin(), lines.end(), [&](const std::u16string& l) { return l == line; }));
}

TEST(HostileLicenceText, LineBreaksAlone) {
  const struct {
    std::u16string text;
    std::size_t lines;
  } cases[] = {
      {u"\r\r\r", 3},
      {u"\n\n\n", 3},
      {u"\r\n\r\n", 2},
      {u"\n\r\n\r", 3},
      {std::u16string(100'000, u'\n'), 100'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    const std::vector<std::u16string> lines = wizard::SplitLines(c.text);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_TRUE(
        std::all_of(lines.begin(), lines.end(), [](const std::u16string& l) { return l.empty(); }));
  }
}

}  // namespace
}  // namespace kelvora
