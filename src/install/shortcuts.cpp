#include "install/shortcuts.h"

#include <array>
#include <string>

#include "install/uninstall_entry.h"
#include "lib/shell_folders.h"

namespace kelvora::install {
namespace {

namespace csidl = platform::csidl;

// The uninstaller's and the help's links carry Persian names in both interface languages.
constexpr char16_t kUninstallerLink[] = u"\\\u0628\u0627\u0632 \u0646\u0635\u0628.lnk";
constexpr char16_t kHelpLink[] = u"\\\u0631\u0627\u0647\u0646\u0645\u0627.lnk";

// Entries of the installed-files list. Built by appending: GCC 12 warns falsely (-Wrestrict)
// on a literal followed by a temporary string.
std::u16string FileEntry(const std::u16string& path) {
  std::u16string entry(u"/");
  entry += path;
  return entry;
}
std::u16string FolderEntry(const std::u16string& path) {
  std::u16string entry(u"\\");
  entry += path;
  return entry;
}

struct Link {
  std::u16string file;  // the link file's name, from its leading backslash
  std::u16string target;
};

struct LinkServices {
  platform::Shell& shell;
  platform::FileSystem& files;
  InstalledFiles& installedFiles;
  lib::EventLog& log;
};

// Only a run that keeps a log looks whether the link's file is there.
void LogLink(LinkServices& s, const std::u16string& linkFile, const std::u16string& target) {
  if (!s.log.Writes()) return;
  s.log.Write(u"Link " + linkFile + u" to " + target + u": " +
              (s.files.FileExists(linkFile) ? u"written" : u"not written"));
}

void CreateDesktopShortcut(const InstallationRequest& request, LinkServices& s) {
  platform::Shell& shell = s.shell;
  InstalledFiles& installedFiles = s.installedFiles;
  const std::u16string file = u"\\" + request.linkName + u".lnk";
  const std::u16string target = request.installDir + request.linkExe;
  lib::CreateShortcut(shell, target, u"", u"", file, true);
  if (s.log.Writes()) {
    LogLink(s, lib::GetSpecialFolder(shell, csidl::kCommonDesktopDirectory) + file, target);
  }
  // The user's own desktop is listed too, although the link went to the all-users desktop
  // only: the record of the installation names both places a desktop link may be.
  installedFiles.Add(
      FileEntry(lib::GetSpecialFolder(shell, csidl::kCommonDesktopDirectory) + file));
  installedFiles.Add(FileEntry(lib::GetSpecialFolder(shell, csidl::kDesktopDirectory) + file));
}

void CreateProgramGroup(const InstallationRequest& request, LinkServices& s) {
  platform::Shell& shell = s.shell;
  platform::FileSystem& files = s.files;
  InstalledFiles& installedFiles = s.installedFiles;
  const int programs = request.programGroupPlace == ProgramGroupPlace::kCommonPrograms
                           ? csidl::kCommonPrograms
                           : csidl::kPrograms;
  const std::u16string makerFolder = lib::GetSpecialFolder(shell, programs) + u"\\Marvestel";
  const std::u16string group = makerFolder + u"\\" + request.appName;
  // One level at a time, outcomes not examined: when a folder cannot be made, the links below
  // it are not written and the installation goes on.
  if (!files.DirectoryExists(makerFolder)) files.CreateFolder(makerFolder);
  if (!files.DirectoryExists(group)) files.CreateFolder(group);

  const std::array<Link, 3> links = {{
      {u"\\" + request.linkName + u".lnk", request.installDir + request.linkExe},
      {kUninstallerLink, request.installDir + kUninstallerName},
      {kHelpLink, request.installDir + u"Help\\Help.htm"},
  }};
  for (const Link& link : links) {
    lib::CreateShortcut(shell, link.target, u"", u"", group + link.file, false);
    LogLink(s, group + link.file, link.target);
  }

  installedFiles.Add(FolderEntry(makerFolder));
  installedFiles.Add(FolderEntry(group));
  for (const Link& link : links) installedFiles.Add(FileEntry(group + link.file));
}

}  // namespace

void CreateShortcuts(const InstallationRequest& request, platform::Shell& shell,
                     platform::FileSystem& files, InstalledFiles& installedFiles,
                     lib::EventLog& log) {
  LinkServices services{shell, files, installedFiles, log};
  if (request.desktopShortcut) {
    CreateDesktopShortcut(request, services);
  } else {
    log.Write("Desktop link: not asked for");
  }
  if (request.programGroup) {
    CreateProgramGroup(request, services);
  } else {
    log.Write("Program group: not asked for");
  }
}

}  // namespace kelvora::install
