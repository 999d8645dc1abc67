#include "install/shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"
#include "platform/os_error.h"

namespace kelvora::install {
namespace {

namespace csidl = platform::csidl;
using Entries = std::vector<std::u16string>;

const std::u16string kPrograms = u"C:\\users\\kim\\Start Menu\\Programs";
const std::u16string kDesktop = u"C:\\users\\kim\\Desktop";
const std::u16string kCommonDesktop = u"C:\\users\\Public\\Desktop";
const std::u16string kInstallDir = u"C:\\Program Files\\Kelvora Dictionary\\";
// The maker's folder and the group, named after AppName.
const std::u16string kMaker = kPrograms + u"\\Marvestel";
const std::u16string kGroup = kMaker + u"\\Kelvora Dictionary";
// The uninstaller's and the help's link names, fixed in Persian.
const std::u16string kUninstallerName = u"\u0628\u0627\u0632 \u0646\u0635\u0628";
const std::u16string kHelpName = u"\u0631\u0627\u0647\u0646\u0645\u0627";

// One link as the shell's link object was given it.
struct SavedLink {
  std::u16string file, target, workingFolder, description, arguments;
  bool operator==(const SavedLink&) const = default;
};

void PrintTo(const SavedLink& link, std::ostream* out) {
  *out << ::testing::PrintToString(link.file) << " -> " << ::testing::PrintToString(link.target)
       << " in " << ::testing::PrintToString(link.workingFolder);
}

// A computer whose start menu has its programs folder, with a product to link to. LinkName
// differs from AppName, so that a name taken from the wrong one shows.
struct Computer {
  Computer() {
    shell.specialFolders = {{csidl::kPrograms, kPrograms},
                            {csidl::kDesktopDirectory, kDesktop},
                            {csidl::kCommonDesktopDirectory, kCommonDesktop},
                            {csidl::kCommonStartMenu, u"C:\\ProgramData\\Start Menu"}};
    AddFolder(u"C:\\");
    AddFolder(u"C:\\users\\");
    AddFolder(u"C:\\users\\kim\\");
    AddFolder(u"C:\\users\\kim\\Start Menu\\");
    AddFolder(kPrograms);
    request.installDir = kInstallDir;
    request.setupDir = u"D:\\";
    request.appName = u"Kelvora Dictionary";
    request.linkName = u"Kelvora";
    request.linkExe = u"Bin\\Vantrel.exe";
  }

  void AddFolder(const std::u16string& path) {
    files.directories.insert(lib::AsciiUpper(lib::IncludeTrailingBackslash(path)));
  }
  bool HasFolder(const std::u16string& path) const { return files.DirectoryExists(path); }

  void CreateThem() { CreateShortcuts(request, shell, files, installed); }

  // The links in the order they were saved, read from the shell's journal.
  std::vector<SavedLink> Saved() const {
    std::vector<SavedLink> links;
    for (const std::u16string& step : shell.steps) {
      const auto take = [&](std::u16string_view kind, std::u16string& field) {
        if (step.starts_with(kind)) field = step.substr(kind.size());
      };
      if (step == u"create link") links.emplace_back();
      if (links.empty()) continue;
      take(u"save ", links.back().file);
      take(u"path ", links.back().target);
      take(u"working folder ", links.back().workingFolder);
      take(u"description ", links.back().description);
      take(u"arguments ", links.back().arguments);
    }
    return links;
  }

  // The list holding exactly these entries, in its own order.
  Entries Listed(const Entries& entries) const {
    InstalledFiles list(collation);
    for (const auto& entry : entries) list.Add(entry);
    return list.Entries();
  }

  fakes::Journal journal;
  fakes::FakeShell shell;
  fakes::FakeFileSystem files{journal};
  fakes::AsciiCollation collation;
  InstalledFiles installed{collation};
  InstallationRequest request;
};

class ShortcutsTest : public ::testing::Test, public Computer {};

const SavedLink kDesktopLink = {kCommonDesktop + u"\\Kelvora.lnk",
                                kInstallDir + u"Bin\\Vantrel.exe", kInstallDir + u"Bin\\"};
const SavedLink kGroupLinks[] = {
    {kGroup + u"\\Kelvora.lnk", kInstallDir + u"Bin\\Vantrel.exe", kInstallDir + u"Bin\\"},
    {kGroup + u"\\" + kUninstallerName + u".lnk", kInstallDir + u"UnInst.exe", kInstallDir},
    {kGroup + u"\\" + kHelpName + u".lnk", kInstallDir + u"Help\\Help.htm",
     kInstallDir + u"Help\\"},
};
const Entries kDesktopEntries = {u"/" + kCommonDesktop + u"\\Kelvora.lnk",
                                 u"/" + kDesktop + u"\\Kelvora.lnk"};
const Entries kGroupEntries = {u"\\" + kMaker, u"\\" + kGroup, u"/" + kGroup + u"\\Kelvora.lnk",
                               u"/" + kGroup + u"\\" + kUninstallerName + u".lnk",
                               u"/" + kGroup + u"\\" + kHelpName + u".lnk"};

TEST(CreateShortcuts, TheLinksFoldersAndEntriesFollowTheTwoBoxes) {
  const struct {
    const char* name;
    bool desktop, group;
    lib::Language language;
  } cases[] = {
      {"both boxes, English", true, true, lib::Language::kEnglish},
      {"both boxes, Persian: the same names", true, true, lib::Language::kPersian},
      {"desktop only", true, false, lib::Language::kEnglish},
      {"group only", false, true, lib::Language::kPersian},
      {"neither", false, false, lib::Language::kEnglish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Computer t;
    t.request.desktopShortcut = c.desktop;
    t.request.programGroup = c.group;
    t.request.language = c.language;

    t.CreateThem();

    std::vector<SavedLink> links;
    Entries entries;
    std::vector<std::string> folderCalls;
    if (c.desktop) {
      links.push_back(kDesktopLink);
      entries.insert(entries.end(), kDesktopEntries.begin(), kDesktopEntries.end());
    }
    if (c.group) {
      links.insert(links.end(), std::begin(kGroupLinks), std::end(kGroupLinks));
      entries.insert(entries.end(), kGroupEntries.begin(), kGroupEntries.end());
      folderCalls = {"create " + fakes::FakeFileSystem::Narrow(kMaker),
                     "create " + fakes::FakeFileSystem::Narrow(kGroup)};
    }
    EXPECT_EQ(t.Saved(), links);
    EXPECT_EQ(t.installed.Entries(), t.Listed(entries));
    EXPECT_EQ(t.files.folderCalls, folderCalls);
    EXPECT_EQ(t.HasFolder(kGroup), c.group);
  }
}

TEST_F(ShortcutsTest, AnExistingMakerFolderIsUsedAsItIsAndAnExistingGroupIsFilledAgain) {
  request.desktopShortcut = false;
  AddFolder(kMaker);
  CreateThem();
  EXPECT_EQ(files.folderCalls,
            std::vector<std::string>{"create " + fakes::FakeFileSystem::Narrow(kGroup)});

  // A second run finds the group too: no folder is made, the links are written over.
  files.folderCalls.clear();
  shell.steps.clear();
  CreateThem();
  EXPECT_TRUE(files.folderCalls.empty());
  EXPECT_EQ(Saved(), std::vector<SavedLink>(std::begin(kGroupLinks), std::end(kGroupLinks)));
  EXPECT_EQ(installed.Entries(), Listed(kGroupEntries));
}

// The maker's folder cannot be made (access denied): the group below it cannot either, its
// links come to nothing, and still every link and folder is listed and nothing is raised.
TEST_F(ShortcutsTest, FoldersThatCannotBeMadeStopNothing) {
  files.uncreatable.insert(lib::AsciiUpper(kMaker + u"\\"));
  CreateThem();
  EXPECT_FALSE(HasFolder(kMaker));
  EXPECT_FALSE(HasFolder(kGroup));
  EXPECT_EQ(files.folderCalls,
            (std::vector<std::string>{"create " + fakes::FakeFileSystem::Narrow(kMaker),
                                      "create " + fakes::FakeFileSystem::Narrow(kGroup)}));
  EXPECT_EQ(Saved().size(), 4U);
  Entries all = kDesktopEntries;
  all.insert(all.end(), kGroupEntries.begin(), kGroupEntries.end());
  EXPECT_EQ(installed.Entries(), Listed(all));
}

// A run as the local system account asks for the group in the all-users start menu: the group,
// its links and its list entries are all there, and the user's own programs folder is left
// alone.
TEST_F(ShortcutsTest, TheGroupGoesToTheAllUsersStartMenuWhenAskedFor) {
  const std::u16string common = u"C:\\ProgramData\\Start Menu\\Programs";
  shell.specialFolders[csidl::kCommonPrograms] = common;
  AddFolder(common);
  request.desktopShortcut = false;
  request.programGroupPlace = ProgramGroupPlace::kCommonPrograms;
  CreateThem();

  const std::u16string group = common + u"\\Marvestel\\Kelvora Dictionary";
  std::vector<SavedLink> links(std::begin(kGroupLinks), std::end(kGroupLinks));
  for (SavedLink& link : links) link.file.replace(0, kGroup.size(), group);
  EXPECT_EQ(Saved(), links);
  EXPECT_TRUE(HasFolder(group));
  EXPECT_FALSE(HasFolder(kMaker));
  Entries entries;
  for (std::u16string entry : kGroupEntries) {
    entries.push_back(entry.replace(1, kMaker.size(), common + u"\\Marvestel"));
  }
  EXPECT_EQ(installed.Entries(), Listed(entries));
}

TEST_F(ShortcutsTest, AShellWithoutLinkObjectsRaisesItsError) {
  shell.failCreateLink = true;
  EXPECT_THROW(CreateThem(), platform::OsError);
  EXPECT_EQ(installed.Count(), 0U);
}

}  // namespace
}  // namespace kelvora::install
