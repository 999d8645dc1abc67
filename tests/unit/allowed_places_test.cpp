/*
 * Pins down which paths an uninstall may treat as its own. The first test fixes which spellings
 * CanonicalPath accepts and what it returns for them; the others build an AllowedPlaces from an
 * installation folder, a list of further roots and the system folder, and compare Judge's answer
 * for single paths. All of it works on path text, so the named files need not exist.
 */
#include "uninstall/allowed_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvora::uninstall {
namespace {

// An accepted path comes back in its own letter case, without a closing backslash; a path that
// could name something other than it appears to gives nullopt.
TEST(CanonicalPath, AcceptsPlainPathsAndRejectsTricks) {
  struct Case {
    std::u16string path;
    std::optional<std::u16string> canonical;
  };
  // "C:\App\Sub\" loses its last backslash, but "c:\" keeps it, since a bare "c:" means the
  // current folder on that drive. Names ending in a dot or space are refused because Windows
  // strips those characters, so "a.txt." would open "a.txt".
  const Case cases[] = {
      {u"C:\\App\\a.txt", u"C:\\App\\a.txt"},
      {u"C:\\App\\Sub\\", u"C:\\App\\Sub"},
      {u"c:\\", u"c:\\"},
      {u"C:\\App\\..\\Windows\\x.dll", std::nullopt},
      {u"C:\\App\\.\\a.txt", std::nullopt},
      {u"C:\\App\\..", std::nullopt},
      {u"C:\\App\\a.txt.", std::nullopt},
      {u"C:\\App \\a.txt", std::nullopt},
      {u"C:\\App\\a.txt:stream", std::nullopt},
      {u"\\\\?\\C:\\App\\a.txt", std::nullopt},
      {u"\\\\server\\share\\a.txt", std::nullopt},
      {u"C:App\\a.txt", std::nullopt},
      {u"App\\a.txt", std::nullopt},
      {u"C:\\App\\\\a.txt", std::nullopt},
      {u"C:\\App/..\\a.txt", std::nullopt},
      {u"C:\\App\\*.txt", std::nullopt},
      {u"C:\\App\\a\rb", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    // Copying each UTF-16 unit into a char is enough for the trace because every path in the table
    // is ASCII.
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(CanonicalPath(c.path), c.canonical);
  }
}

// The four places setup writes, as a computer under Wine names them, and its system folder.
class AllowedPlacesTest : public ::testing::Test {
 protected:
  // The installation and system folders end in a backslash here and the desktops do not, so both
  // spellings of a root are exercised.
  AllowedPlaces places{u"C:\\Program Files\\Kelvora Dictionary\\",
                       {u"C:\\users\\Public\\Desktop", u"C:\\users\\kim\\Desktop",
                        u"C:\\users\\kim\\Start Menu\\Programs", u""},
                       u"C:\\windows\\system32\\"};
};

TEST_F(AllowedPlacesTest, JudgesEachEntry) {
  struct Case {
    std::u16string path;
    Place place;
  };
  // Only the installation folder itself has an answer of its own, kInstallFolder, with or without
  // the closing backslash. Letter case does not matter, and a match must end at a backslash:
  // "Kelvora Dictionary2" shares the leading characters but is another folder. Spellings the first
  // test refuses, such as those with "..", are expected to be kOutside even when they begin with
  // an allowed root.
  const Case cases[] = {
      {u"C:\\Program Files\\Kelvora Dictionary\\Kelvora.exe", Place::kInside},
      {u"C:\\Program Files\\Kelvora Dictionary\\Data\\Words\\en-fa.dat", Place::kInside},
      {u"c:\\PROGRAM FILES\\kelvora dictionary\\help\\", Place::kInside},
      {u"C:\\Program Files\\Kelvora Dictionary\\", Place::kInstallFolder},
      {u"C:\\Program Files\\Kelvora Dictionary", Place::kInstallFolder},
      {u"C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk", Place::kInside},
      {u"C:\\users\\kim\\Desktop\\Kelvora Dictionary.lnk", Place::kInside},
      {u"C:\\users\\kim\\Start Menu\\Programs\\Marvestel\\", Place::kInside},
      {u"C:\\windows\\system32\\WCaptureX.dll", Place::kSystemFolder},
      // A root itself is never inside: a desktop is not removed.
      {u"C:\\users\\kim\\Desktop", Place::kOutside},
      // A prefix that only looks like the installation folder.
      {u"C:\\Program Files\\Kelvora Dictionary2\\x.txt", Place::kOutside},
      {u"C:\\Program Files\\Kelvora Dictionary.old\\x.txt", Place::kOutside},
      {u"C:\\Program Files\\Kelvora Dictionary\\..\\Other\\x.txt", Place::kOutside},
      {u"C:\\Program Files\\Kelvora Dictionary\\..\\..\\windows\\win.ini", Place::kOutside},
      {u"C:\\Program Files\\Kelvora Dictionary.\\x.txt", Place::kOutside},
      {u"C:\\Program Files\\Kelvora Dictionary\\x.txt::$DATA", Place::kOutside},
      {u"\\\\?\\C:\\Program Files\\Kelvora Dictionary\\x.txt", Place::kOutside},
      {u"D:\\Program Files\\Kelvora Dictionary\\x.txt", Place::kOutside},
      {u"C:\\windows\\win.ini", Place::kOutside},
      {u"C:\\users\\kim\\Documents\\letter.doc", Place::kOutside},
      {u"", Place::kOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(places.Judge(c.path), c.place);
  }
}

// An installation folder at a drive's root would make the whole drive a place to remove from.
TEST(AllowedPlaces, DriveRootIsNoPlace) {
  // The drive root is passed both as installation folder and as a further root, so neither role
  // may bring autoexec.bat inside.
  const AllowedPlaces places(u"C:\\", {u"C:\\"}, u"C:\\windows\\system32");
  EXPECT_EQ(places.Judge(u"C:\\autoexec.bat"), Place::kOutside);
  EXPECT_EQ(places.Judge(u"C:\\"), Place::kOutside);
}

// The system folder wins even where an installation folder contains it.
TEST(AllowedPlaces, SystemFolderIsNeverInside) {
  const AllowedPlaces places(u"C:\\windows\\", {}, u"C:\\windows\\system32");
  // kernel32.dll lies under both folders and gets the system folder's answer, while notepad.exe,
  // under the installation folder alone, stays kInside.
  EXPECT_EQ(places.Judge(u"C:\\windows\\system32\\kernel32.dll"), Place::kSystemFolder);
  EXPECT_EQ(places.Judge(u"C:\\windows\\notepad.exe"), Place::kInside);
}

}  // namespace
}  // namespace kelvora::uninstall
