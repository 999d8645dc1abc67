/*
 * Checks how PlanRemoval sorts the listed entries into files to delete, folders to delete and
 * entries it refuses as outside the allowed places. Entries in the system folder are only counted,
 * and the uninstaller's own files, passed as the third argument, are left out of the file list.
 */
#include "uninstall/removal_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora::uninstall {
namespace {

using Paths = std::vector<std::u16string>;
constexpr EntryKind kFile = EntryKind::kFile;
constexpr EntryKind kFolder = EntryKind::kFolder;

// The installation folder comes first, then the other places where entries may be removed, then
// the system folder, whose entries are kept.
const AllowedPlaces kPlaces(u"C:\\App\\", {u"C:\\Desk", u"C:\\Programs"}, u"C:\\windows\\system32");

TEST(RemovalPlan, FoldersDeepestFirstFilesInListOrder) {
  // As setup's sorted list has them: a folder before what it holds. C:\App\Data, made by the
  // unpacking of Data\Words\en-fa.dat, is not listed, and Extra only through a file.
  const std::vector<ListEntry> entries = {
      {kFolder, u"C:\\App\\"},
      {kFolder, u"C:\\App\\Data\\Words\\"},
      {kFile, u"C:\\App\\Extra\\Deep\\x.txt"},
      {kFile, u"C:\\App\\Data\\Words\\en-fa.dat"},
      {kFolder, u"C:\\App\\Help\\"},
      {kFile, u"C:\\App\\Help\\Help.htm"},
      {kFile, u"C:\\App\\Main.exe"},
      {kFolder, u"C:\\Programs\\Maker"},
      {kFolder, u"C:\\Programs\\Maker\\Group"},
      {kFile, u"C:\\Programs\\Maker\\Group\\Main.lnk"},
  };
  // A folder can be removed only once it is empty, so C:\App\Data\Words has to precede
  // C:\App\Data. The latter is added as a parent although no entry names it.
  const RemovalPlan plan = PlanRemoval(entries, kPlaces, {});
  EXPECT_EQ(plan.files, (Paths{u"C:\\App\\Extra\\Deep\\x.txt", u"C:\\App\\Data\\Words\\en-fa.dat",
                               u"C:\\App\\Help\\Help.htm", u"C:\\App\\Main.exe",
                               u"C:\\Programs\\Maker\\Group\\Main.lnk"}));
  // Folders above a listed entry only inside the installation folder: C:\Programs stays.
  EXPECT_EQ(plan.folders,
            (Paths{u"C:\\App\\Data\\Words", u"C:\\App\\Extra\\Deep", u"C:\\Programs\\Maker\\Group",
                   u"C:\\App\\Data", u"C:\\App\\Extra", u"C:\\App\\Help", u"C:\\Programs\\Maker"}));
  // The installation folder itself is told by this flag and does not appear among the folders.
  EXPECT_TRUE(plan.installFolderListed);
  EXPECT_TRUE(plan.outside.empty());
}

TEST(RemovalPlan, OwnFilesLastOutsideReportedSystemFolderKept) {
  const std::vector<ListEntry> entries = {
      {kFile, u"C:\\App\\UnInst.exe"},
      {kFile, u"C:\\App\\FList.txt"},
      {kFile, u"c:\\app\\main.exe"},
      {kFile, u"C:\\App\\Main.exe"},  // the same file twice, in another case
      {kFile, u"C:\\windows\\system32\\WCaptureX.dll"},
      {kFile, u"C:\\windows\\system32\\Main.exe"},
      {kFile, u"C:\\App\\..\\windows\\win.ini"},
      {kFile, u"C:\\App2\\x.txt"},
      {kFile, u"C:\\Desk"},
      {kFolder, u"C:\\Desk\\"},
      {kFile, u"C:\\App\\"},
  };
  // The own files are given in another letter case than in the list and must still be recognised.
  const RemovalPlan plan =
      PlanRemoval(entries, kPlaces, {u"C:\\APP\\UNINST.EXE", u"C:\\App\\FList.txt"});
  // Of two spellings of one file the first in the list is kept.
  EXPECT_EQ(plan.files, (Paths{u"c:\\app\\main.exe"}));
  EXPECT_TRUE(plan.folders.empty());
  EXPECT_FALSE(plan.installFolderListed);
  EXPECT_EQ(plan.systemFolderEntries, 2U);
  // Being inside a place takes more than a common beginning: C:\App2 is not in C:\App, and a path
  // with .. is refused although it starts with C:\App\. The allowed places themselves are refused
  // too, and so is the installation folder when listed as a file.
  EXPECT_EQ(plan.outside, (Paths{u"C:\\App\\..\\windows\\win.ini", u"C:\\App2\\x.txt", u"C:\\Desk",
                                 u"C:\\Desk\\", u"C:\\App\\"}));
}

}  // namespace
}  // namespace kelvora::uninstall
