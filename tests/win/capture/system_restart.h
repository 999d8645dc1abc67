#pragma once

// The system's list of files to delete at the next restart, and the restart itself as Wine
// performs it.
#include <string>
#include <vector>

namespace kelvora::capture_test {

// The files waiting for deletion at the next restart, in the order the system will delete
// them (PendingFileRenameOperations, without the "\??\" prefix), compared in upper case.
std::vector<std::wstring> PendingDeletions();

// Restarts the prefix's "computer" (wineboot -r): the pending deletions are carried out.
void RestartWindows();

}  // namespace kelvora::capture_test
