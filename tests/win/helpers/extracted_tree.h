#pragma once

// What an extraction left on disk, read so that two extractions can be compared byte for
// byte, with times and attributes, and the UnRAR library's own extraction of an archive (the
// shortest loop over it, RAR_EXTRACT to each entry's full path) to compare against.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/win32/rar_library.h"

namespace kelvora::platform::win32 {

struct TreeItem {
  DWORD attributes = 0;
  std::int64_t modified = 0;  // left 0 for folders whose time is not compared
  std::string bytes;
  bool operator==(const TreeItem&) const = default;
};
// Paths relative to the root, each file and folder below it.
using Tree = std::map<std::wstring, TreeItem>;

// `root` with its trailing backslash. A folder's time is compared only where the archive has
// an entry for every folder: one the extraction makes on its way gets the time it was made.
Tree ReadTree(const std::wstring& root, bool folderTimes);
std::string DescribeTree(const Tree& tree);
// Lifts the read-only attribute of everything below `root`, so that the tree can be deleted.
void MakeWritable(const std::wstring& root);

// The library extracting every entry itself, to destination + its stored name, answering a
// password request with `password` and going on after a failed entry; true when every entry
// was extracted.
bool LibraryExtracts(const UnrarFunctions& f, const std::wstring& archive, std::string password,
                     const std::wstring& destination);

}  // namespace kelvora::platform::win32
