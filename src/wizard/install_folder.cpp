#include "wizard/install_folder.h"

#include <exception>

#include "lib/path_text.h"

namespace kelvora::wizard {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u':'; }

std::u16string WithoutTrailingBackslash(const std::u16string& path) {
  if (!path.empty() && path.back() == u'\\') return path.substr(0, path.size() - 1);
  return path;
}

// Creates the folder with every missing folder above it, from the top down. A level that
// exists, a drive root and a path of at most two characters count as present. False when any
// level cannot be made, or when a relative path has no folder above it.
bool ForceFolders(const std::u16string& directory, platform::FileSystem& files) {
  if (directory.empty()) return false;
  const std::u16string folder = WithoutTrailingBackslash(directory);
  // Drive roots ("C:"), short names and names ending in a colon are taken as present.
  if (folder.size() < 3 || files.DirectoryExists(folder) ||
      lib::ExtractFilePath(folder) == folder) {
    return true;
  }
  return ForceFolders(lib::ExtractFilePath(folder), files) && files.CreateFolder(folder);
}

}  // namespace

std::u16string DirectoryPathOf(const std::u16string& fieldText) {
  std::u16string folder = lib::ExtractFilePath(fieldText);
  const std::size_t n = folder.size();
  if (n >= 2 && folder[n - 1] == u'\\' && !IsSeparator(folder[n - 2])) {
    return folder.substr(0, n - 1);
  }
  if (n == 1 && folder[0] == u'\\') return {};
  return folder;
}

bool FolderDriveExists(const std::u16string& folder, const platform::FileSystem& files) {
  if (folder.size() < 3 || folder[1] != u':' || folder[2] != u'\\') return false;
  return files.DirectoryExists(folder.substr(0, 3));
}

FolderPreparation PrepareInstallFolder(const std::u16string& directory, platform::FileSystem& files,
                                       platform::Application& application) {
  if (files.DirectoryExists(directory)) files.RemoveFolder(directory);
  if (files.DirectoryExists(directory)) return FolderPreparation::kNotEmpty;
  application.ProcessMessages();
  bool created = false;
  try {
    // A name of one or two characters counts as present without being made: it must exist.
    created = ForceFolders(directory, files) && files.DirectoryExists(directory);
  } catch (const std::exception&) {
    created = false;
  }
  return created ? FolderPreparation::kReady : FolderPreparation::kNotCreated;
}

}  // namespace kelvora::wizard
