/*
 * Checks the folder lookups and CreateShortcut against a FakeShell that holds canned answers and
 * makes no real shell link. A test sets the folders the shell reports, calls the function, then
 * compares the returned text or the journal the fake kept in `steps`. That journal holds one text
 * per call on the link object, so comparing it whole pins the order of calls as well as their
 * values, while Last(prefix) looks at one kind of step alone. The shortcut tests share a fixture
 * whose shell already knows the common desktop.
 */
#include "lib/shell_folders.h"

#include <gtest/gtest.h>

#include <optional>

#include "fakes/fake_shell.h"
#include "platform/os_error.h"

namespace kelvora::lib {
namespace {

using fakes::FakeShell;
namespace csidl = platform::csidl;

const std::u16string kDesktop = u"C:\\users\\Public\\Desktop";
const std::u16string kTarget = u"C:\\Program Files\\Kelvora\\Kelvora.exe";
// "kalameh" with keheh U+06A9: a narrow code page on the way would lose it.
const std::u16string kPersian = u"\u06A9\u0644\u0645\u0647";

// The fake's table has no entry for kCommonStartMenu, which is how a folder without a path is
// arranged; its row expects an empty string and no error.
TEST(GetSpecialFolder, ThePathIsTheShellsOwnForTheFolderAsked) {
  FakeShell shell;
  shell.specialFolders = {{csidl::kProgramFiles, u"C:\\Program Files"},
                          {csidl::kCommonDesktopDirectory, kDesktop},
                          {csidl::kPrograms, u"D:\\"}};
  const struct {
    int csidl;
    std::u16string path;
  } cases[] = {
      {csidl::kProgramFiles, u"C:\\Program Files"},
      {csidl::kCommonDesktopDirectory, kDesktop},
      {csidl::kPrograms, u"D:\\"},     // a drive's root keeps its backslash
      {csidl::kCommonStartMenu, u""},  // no file-system path: empty, no backslash added
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csidl);
    EXPECT_EQ(GetSpecialFolder(shell, c.csidl), c.path);
  }
}

// A backslash is added when the reported path does not end in one, so "C:\windows\system32" gains
// one and the root "C:\" stays as it is. Callers can therefore append a file name directly.
TEST(GetSystemDir, EndsWithExactlyOneBackslash) {
  const struct {
    std::u16string reported, expected;
  } cases[] = {
      {u"C:\\windows\\system32", u"C:\\windows\\system32\\"},
      {u"C:\\windows\\system32\\", u"C:\\windows\\system32\\"},
      {u"C:\\", u"C:\\"},
      {u"", u"\\"},  // the system could not tell: a lone backslash, as the rule gives
  };
  for (const auto& c : cases) {
    FakeShell shell;
    shell.systemDirectory = c.reported;
    EXPECT_EQ(GetSystemDir(shell), c.expected)
        << "reported: " << ::testing::PrintToString(c.reported);
  }
}

// The letter is taken as it stands, so "c:\windows" gives a small c. An empty path gives the null
// character, which callers must expect instead of a drive.
TEST(GetWindowsDrive, IsTheFirstCharacterInTheCaseReported) {
  const struct {
    std::u16string reported;
    char16_t drive;
  } cases[] = {
      {u"C:\\windows", u'C'},
      {u"c:\\windows", u'c'},
      {u"D:\\WINNT", u'D'},
      {u"", u'\0'},
  };
  for (const auto& c : cases) {
    FakeShell shell;
    shell.windowsDirectory = c.reported;
    EXPECT_EQ(GetWindowsDrive(shell), c.drive) << ::testing::PrintToString(c.reported);
  }
}

class CreateShortcutTest : public ::testing::Test {
 protected:
  // Tests that join a link name to the desktop need this entry; LinkFileName clears it again to
  // arrange its own.
  CreateShortcutTest() { shell.specialFolders[csidl::kCommonDesktopDirectory] = kDesktop; }

  FakeShell shell;
};

// "special folder 25" is the fake's record of a lookup of the common desktop. It comes after the
// link's fields are set and just before the save, and is absent when the flag is clear.
TEST_F(CreateShortcutTest, TheLinkIsFilledInThenSaved) {
  const struct {
    const char* name;
    std::u16string description, arguments;
    bool onCommonDesktop;
    std::vector<std::u16string> steps;
  } cases[] = {
      {"on the common desktop",
       kPersian,
       u"/lang fa",
       true,
       {u"create link", u"arguments /lang fa", u"description " + kPersian, u"path " + kTarget,
        u"working folder C:\\Program Files\\Kelvora\\", u"special folder 25",
        u"save " + kDesktop + u"\\Link.lnk"}},
      // Empty texts are still set: the link object never keeps a text from elsewhere.
      {"empty description and arguments",
       u"",
       u"",
       true,
       {u"create link", u"arguments ", u"description ", u"path " + kTarget,
        u"working folder C:\\Program Files\\Kelvora\\", u"special folder 25",
        u"save " + kDesktop + u"\\Link.lnk"}},
      {"at a full path: the desktop is not asked for",
       u"Kelvora",
       u"",
       false,
       {u"create link", u"arguments ", u"description Kelvora", u"path " + kTarget,
        u"working folder C:\\Program Files\\Kelvora\\", u"save \\Link.lnk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One shell serves all rows, so the journal must be emptied or a row would also see the steps
    // of the rows before it.
    shell.steps.clear();
    CreateShortcut(shell, kTarget, c.description, c.arguments, u"\\Link.lnk", c.onCommonDesktop);
    EXPECT_EQ(shell.steps, c.steps);
  }
}

// The folder is the target up to and including its last backslash or colon. With neither, as in
// "a.exe", it is empty; a target that ends in a backslash is its own folder.
TEST_F(CreateShortcutTest, TheLinkStartsInTheTargetsFolder) {
  const struct {
    std::u16string target, folder;
  } cases[] = {
      {kTarget, u"C:\\Program Files\\Kelvora\\"},
      {u"C:\\Kelvora.exe", u"C:\\"},
      {u"C:a.exe", u"C:"},  // a colon ends the folder as a backslash does
      {u"\\\\server\\share\\a.exe", u"\\\\server\\share\\"},
      {u"C:\\Program Files\\Kelvora\\", u"C:\\Program Files\\Kelvora\\"},
      {u"a.exe", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.target));
    CreateShortcut(shell, c.target, u"", u"", u"D:\\Link.lnk", false);
    EXPECT_EQ(shell.Last(u"path "), c.target);
    EXPECT_EQ(shell.Last(u"working folder "), c.folder);
  }
}

// The file name is plain concatenation of desktop and link path. The caller supplies the
// separator: "Kelvora.lnk" without one is saved as "...\DesktopKelvora.lnk". An unknown desktop
// counts as empty text, which leaves the link path alone.
TEST_F(CreateShortcutTest, LinkFileName) {
  const struct {
    const char* name;
    std::optional<std::u16string> desktop;  // nothing: the shell knows no such folder
    std::u16string linkPath;
    bool onCommonDesktop;
    std::u16string saved;
  } cases[] = {
      {"desktop joined", kDesktop, u"\\Kelvora Dictionary.lnk", true,
       kDesktop + u"\\Kelvora Dictionary.lnk"},
      {"no separator added", kDesktop, u"Kelvora.lnk", true, kDesktop + u"Kelvora.lnk"},
      {"Persian name", kDesktop, u"\\" + kPersian + u".lnk", true,
       kDesktop + u"\\" + kPersian + u".lnk"},
      {"desktop unknown", std::nullopt, u"\\Kelvora.lnk", true, u"\\Kelvora.lnk"},
      {"full path", kDesktop, u"D:\\Links\\Kelvora.lnk", false, u"D:\\Links\\Kelvora.lnk"},
      {"flag clear, path as given", kDesktop, u"\\Kelvora.lnk", false, u"\\Kelvora.lnk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the fixture's desktop too, so that the row with no desktop really has none.
    shell.specialFolders.clear();
    if (c.desktop) shell.specialFolders[csidl::kCommonDesktopDirectory] = *c.desktop;
    CreateShortcut(shell, kTarget, u"", u"", c.linkPath, c.onCommonDesktop);
    EXPECT_EQ(shell.Last(u"save "), c.saved);
  }
}

// The exception has to come from creating the link object: an empty journal shows that no field
// was set and nothing was saved.
TEST_F(CreateShortcutTest, NoLinkObjectRaisesTheShellsErrorBeforeAnyStep) {
  shell.failCreateLink = true;
  EXPECT_THROW(CreateShortcut(shell, kTarget, u"", u"", u"\\Link.lnk", true), platform::OsError);
  EXPECT_TRUE(shell.steps.empty());
}

}  // namespace
}  // namespace kelvora::lib
