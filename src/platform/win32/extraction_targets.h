#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kelvora::platform::win32 {

// What the targets of one extract call may already hold. A file can be at a target only if its
// folder existed before the call came to that folder, or if the call itself wrote a file of
// that name there (an archive may hold one name twice, or in two letter cases). Each folder is
// looked at once, before the library makes it; the file system is asked about a file only in a
// folder that was there already. Under Wine each look-up of a missing file scans its folder,
// and an archive of many small files unpacked into new folders would pay that for every file.
class ExtractionTargets {
 public:
  // The extract call's destination, ending in a backslash.
  explicit ExtractionTargets(std::u16string destination);

  // False when no file can be at the target; true when one may be (then look).
  bool MayHoldFile(const std::u16string& target);
  // Before the library makes a folder of the archive: notes whether it was there.
  void NoteFolder(const std::u16string& folder);
  // After the library was asked to write the file, whatever came of it.
  void NoteFileWritten(const std::u16string& target);

 private:
  // Whether the folder (no trailing backslash) existed before this call came to it.
  bool ExistedBefore(const std::u16string& folder);

  std::u16string destination_;
  std::unordered_map<std::u16string, bool> folders_;  // by upper-case path
  std::unordered_set<std::u16string> written_;        // upper-case paths
};

}  // namespace kelvora::platform::win32
