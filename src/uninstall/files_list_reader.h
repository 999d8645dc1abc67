#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::uninstall {

enum class EntryKind : std::uint8_t { kFile, kFolder };

// One line of the installed-files list: "/" before a file's path, "\" before a folder's.
struct ListEntry {
  EntryKind kind = EntryKind::kFile;
  std::u16string path;
  bool operator==(const ListEntry&) const = default;
};

enum class ListState : std::uint8_t {
  kReadable,
  kNoByteOrderMark,  // not UTF-16 LE as setup writes it: nothing in it is trusted
  kOddLength,        // cut inside a character: nothing in it is trusted
};

struct FilesList {
  ListState state = ListState::kReadable;
  std::vector<ListEntry> entries;
  // Lines that name no entry: without the kind mark, or the last one when its CR LF is
  // missing (a list cut short may end in a path cut short, which could name another file).
  std::vector<std::u16string> damaged;
};

// Reads the bytes of "FList.txt": FF FE, then every entry followed by CR LF, in UTF-16
// little-endian. Empty lines are passed over.
FilesList ReadFilesList(std::string_view bytes);

}  // namespace kelvora::uninstall
