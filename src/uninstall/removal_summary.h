#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelvora::uninstall {

// What a removal run did and what it left, for the last message.
struct RemovalSummary {
  std::size_t filesRemoved = 0;
  std::size_t foldersRemoved = 0;
  // In use: the system deletes them when the computer next starts.
  std::vector<std::u16string> atRestart;
  // Folders that still hold something the list does not name.
  std::vector<std::u16string> notEmpty;
  // Could be neither removed nor marked for the restart.
  std::vector<std::u16string> failed;
  // Entries outside the places setup writes, and lines that name no entry: never followed.
  std::vector<std::u16string> skipped;
  // Entries in the system folder: the shared capture components stay.
  std::size_t systemFolderEntries = 0;
  // The uninstaller's own file (and with it its folder) goes when the computer next starts.
  bool selfAtRestart = false;
  // Registry entries that could not be removed, by their key path (and value name).
  std::vector<std::u16string> registryLeft;

  bool RestartNeeded() const { return !atRestart.empty() || selfAtRestart; }
};

}  // namespace kelvora::uninstall
