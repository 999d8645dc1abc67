/*
 * Checks a sorted list of installed entries that holds each entry once, with equality and order
 * supplied by the collation given to its constructor. Lists are filled through Add and read back
 * through Entries, IndexOf and Count. The first test uses a plain ASCII collation. The other two
 * use one defined here, under which equal texts can have different sort keys, so a lookup that
 * only compares keys for equality would miss held entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "install/installed_files.h"

namespace kelvora::install {
namespace {

TEST(InstalledFiles, SortedWithoutDuplicatesKeepingTheFirstSpelling) {
  const fakes::AsciiCollation collation;
  InstalledFiles list(collation);
  EXPECT_EQ(list.Count(), 0U);
  EXPECT_TRUE(list.Add(u"/Kelvora.exe"));
  EXPECT_TRUE(list.Add(u"\\Data"));
  EXPECT_TRUE(list.Add(u"/data\\words.db"));
  EXPECT_FALSE(list.Add(u"/KELVORA.EXE"));
  EXPECT_EQ(list.Entries(),
            (std::vector<std::u16string>{u"/data\\words.db", u"/Kelvora.exe", u"\\Data"}));
  EXPECT_EQ(list.IndexOf(u"/kelvora.exe"), std::optional<std::size_t>(1));
  EXPECT_EQ(list.IndexOf(u"/missing"), std::nullopt);
}

// Ignores letter case and every '-', as a system collation ignores some characters; the key
// keeps where the hyphens stood behind a separator, so texts equal to one another get different
// keys that still sort next to each other.
class HyphenIgnoringCollation final : public platform::Collation {
 public:
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    const std::u16string ua = Letters(a);
    const std::u16string ub = Letters(b);
    return ua < ub ? -1 : (ua == ub ? 0 : 1);
  }
  std::string SortKey(std::u16string_view text) const override {
    std::string key;
    for (const char16_t unit : Letters(text)) {
      // High byte first, so comparing keys byte by byte gives the order of the 16-bit units.
      key.push_back(static_cast<char>(unit >> 8));
      key.push_back(static_cast<char>(unit & 0xFF));
    }
    // Ends the letters with a zero unit, which puts "/a" before "/ab". "/a-b" and "/ab" agree up
    // to here; "/a-b" then adds the byte 3 for its hyphen at index 2.
    key.append(2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'-') key.push_back(static_cast<char>(i + 1));
    }
    return key;
  }

 private:
  static std::u16string Letters(std::u16string_view text) {
    std::u16string letters = lib::AsciiUpper(text);
    std::erase(letters, u'-');
    return letters;
  }
};

TEST(InstalledFiles, AnEntryEqualToAHeldOneIsFoundOnEitherSideOfItsKey) {
  const HyphenIgnoringCollation collation;
  const struct {
    const char* name;
    std::u16string entry;
    std::optional<std::size_t> held;  // the position of the equal entry
  } cases[] = {
      {"same text", u"/a-b", 1},
      {"key sorts before the held one's", u"/ab", 1},
      {"key sorts after the held one's", u"/ab-", 1},
      {"other letter case, hyphen elsewhere", u"/-A-B", 1},
      {"equal to the first", u"/-a", 0},
      {"equal to the last", u"/abc-", 2},
      {"between two held entries", u"/aa", std::nullopt},
      {"after every entry", u"/b", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledFiles list(collation);
    for (const char16_t* held : {u"/a", u"/a-b", u"/abc"}) ASSERT_TRUE(list.Add(held));
    EXPECT_EQ(list.IndexOf(c.entry), c.held);
    // Add must refuse exactly the entries that IndexOf finds, so both have to agree on what equal
    // means.
    EXPECT_EQ(list.Add(c.entry), !c.held.has_value());
    EXPECT_EQ(list.Count(), c.held ? 3U : 4U);
  }
}

TEST(InstalledFiles, KeepsTheOrderOfItsCollationWhateverTheOrderOfAdding) {
  const HyphenIgnoringCollation collation;
  std::vector<std::u16string> entries = {u"/b", u"\\C", u"/a-b", u"/A", u"/ab-c", u"/c-", u"/B"};
  const std::vector<std::u16string> expected = {u"/A", u"/a-b", u"/ab-c", u"/b", u"/c-", u"\\C"};
  // next_permutation ends at the last order, so only a sorted start visits all 7! = 5040 of them.
  std::sort(entries.begin(), entries.end());
  do {
    InstalledFiles list(collation);
    for (const auto& entry : entries) list.Add(entry);
    std::vector<std::u16string> upper;
    // Of "/b" and "/B" the one added first stays, so the spelling varies with the order of adding
    // and only the upper-case forms can be compared. Seven entries go in and six remain.
    for (const auto& entry : list.Entries()) upper.push_back(lib::AsciiUpper(entry));
    std::vector<std::u16string> wanted;
    for (const auto& entry : expected) wanted.push_back(lib::AsciiUpper(entry));
    ASSERT_EQ(upper, wanted);
  } while (std::next_permutation(entries.begin(), entries.end()));
}

}  // namespace
}  // namespace kelvora::install
