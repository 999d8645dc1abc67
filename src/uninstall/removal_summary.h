#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelvora::uninstall {

// Something of the product that is still there, and the system's reason.
struct LeftEntry {
  std::u16string path;
  std::u16string reason;
};

// What a removal run did and what it left, for the last message.
struct RemovalSummary {
  std::size_t filesRemoved = 0;
  std::size_t foldersRemoved = 0;
  // Not removable now (in use, say): the system deletes them when the computer next starts.
  std::vector<std::u16string> atRestart;
  // Folders that still hold something the list does not name.
  std::vector<std::u16string> notEmpty;
  // Files and folders that could be neither removed nor marked for the restart.
  std::vector<LeftEntry> failed;
  // Entries outside the places setup writes, and lines that name no entry: never followed.
  std::vector<std::u16string> skipped;
  // Entries in the system folder: the shared capture components stay.
  std::size_t systemFolderEntries = 0;
  // The uninstaller's own file (and with it its folder) goes when the computer next starts.
  bool selfAtRestart = false;
  // Registry entries that could not be removed, by their key path (and value name).
  std::vector<LeftEntry> registryLeft;

  bool RestartNeeded() const { return !atRestart.empty() || selfAtRestart; }
  // Something of the product stays for a reason other than the restart: the removal failed.
  bool Incomplete() const { return !failed.empty() || !registryLeft.empty(); }
};

}  // namespace kelvora::uninstall
