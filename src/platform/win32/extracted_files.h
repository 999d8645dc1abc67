#pragma once

// Writes the files and folders of one extract call while the UnRAR library only unpacks
// (tests) the entries and hands their data over block by block. What lands on disk is what
// the library's own extraction leaves: the same bytes, modification times and attributes,
// the same folders, and for an entry that fails its check no file (a partial one is deleted).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

// What the archive says of an entry that is to be written.
struct ExtractedEntry {
  std::u16string target;      // full path: the destination + the stored path
  DWORD attributes = 0;       // as the library sets them (see ExtractedAttributes)
  std::int64_t modified = 0;  // FILETIME (UTC) of the last change; 0 when not stored
};

// The attributes the library gives an entry: the stored ones from an archive made on Windows;
// from any other system, whose archives store a mode of their own there, a folder's or an
// archived file's plain attribute.
DWORD ExtractedAttributes(unsigned hostOs, unsigned storedAttributes, bool isFolder);

class ExtractedFiles {
 public:
  // Why a file or folder could not be made or written.
  enum class Failure { kNone, kCreate, kWrite };

  ExtractedFiles() = default;
  ExtractedFiles(const ExtractedFiles&) = delete;
  ExtractedFiles& operator=(const ExtractedFiles&) = delete;

  // A file entry's data begins. Nothing is made yet: the library may still refuse the entry
  // (a wrong password) before any data comes. `replacing` when a file that was there is to be
  // overwritten: its attributes are cleared first, as for the library.
  void BeginFile(ExtractedEntry entry, bool replacing);
  // One block of the entry's data; the file (and its folders) are made with the first one.
  // After a failure the rest of the entry's data is let go.
  void Write(const void* data, std::size_t size);
  // The library has checked the entry (`checked` true when its data was whole). A whole entry
  // is finished: made when it had no data, its time set on the open handle, closed and given
  // its attributes. A failed one is deleted when it was made; one whose data the library had
  // begun to unpack (`madeByLibrary`) is made and deleted, so its folders stay, as the
  // library leaves them. Answers whether the file is there, whole.
  bool EndFile(bool checked, bool madeByLibrary);
  Failure LastFailure() const { return failure_; }

  // A folder entry: made when missing, given its attributes and its time.
  bool MakeFolder(const ExtractedEntry& entry);

 private:
  bool Open();
  // Makes the folders of the path up to its last backslash that are not known to be there.
  bool MakeFoldersOf(const std::u16string& path);
  bool MakeFolderOnce(const std::u16string& folder);
  void Discard();

  ExtractedEntry entry_;
  bool replacing_ = false;
  bool open_ = false;
  Failure failure_ = Failure::kNone;
  UniqueFileHandle file_;
  std::unordered_set<std::u16string> folders_;  // upper-case paths known to be folders
};

}  // namespace kelvora::platform::win32
