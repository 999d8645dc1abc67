/*
 * Takes a snapshot of a folder on disk as a Tree keyed by relative path, prints one, resets the
 * attributes of what it lists, and extracts an archive through the functions in an UnrarFunctions
 * table. Root and destination are joined to names by plain concatenation, so they must end in a
 * backslash.
 */
#include "helpers/extracted_tree.h"

#include <memory>
#include <string>

#include "platform/win32/rar_library_api.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"

namespace kelvora::platform::win32 {
namespace {

// A search handle is closed by FindClose, not CloseHandle, and a failed search is
// INVALID_HANDLE_VALUE, not null.
struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};
using UniqueFind = Scoped<HANDLE, FindTraits>;

std::int64_t Join(const FILETIME& time) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 0
  // give 4294967296.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32U |
                                   time.dwLowDateTime);
}

// `relative` is empty at the root and ends in a backslash below it; all levels fill the same map.
void ReadInto(const std::wstring& root, const std::wstring& relative, bool folderTimes,
              Tree& tree) {
  WIN32_FIND_DATAW found = {};
  const UniqueFind search(FindFirstFileW((root + relative + L"*").c_str(), &found));
  if (!search.Valid()) return;
  do {
    const std::wstring name = found.cFileName;
    // Following "." would descend into the same folder again and again.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative + name;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    TreeItem item{found.dwFileAttributes, Join(found.ftLastWriteTime), {}};
    if (folder) {
      if (!folderTimes) item.modified = 0;
      ReadInto(root, path + L"\\", folderTimes, tree);
    } else {
      item.bytes = test_support::ReadBytes(root + path).value_or("(unreadable)");
    }
    tree[path] = item;
  } while (FindNextFileW(search.Get(), &found));
}

int CALLBACK AnswerPassword(UINT message, LPARAM userData, LPARAM p1, LPARAM p2) noexcept {
  if (message != unrar::kNeedPasswordWide) return unrar::kNotHandled;
  const std::wstring password = Wide(FromAnsi(*reinterpret_cast<const std::string*>(userData)));
  // `p2` counts the terminating null too: a buffer of 128 takes at most 127 characters.
  if (password.size() >= static_cast<std::size_t>(p2)) return unrar::kAbandon;
  password.copy(reinterpret_cast<wchar_t*>(p1), password.size());
  reinterpret_cast<wchar_t*>(p1)[password.size()] = L'\0';
  return unrar::kContinue;
}

}  // namespace

Tree ReadTree(const std::wstring& root, bool folderTimes) {
  Tree tree;
  ReadInto(root, L"", folderTimes, tree);
  return tree;
}

std::string DescribeTree(const Tree& tree) {
  std::string text;
  for (const auto& [path, item] : tree) {
    text += "\n  " + ToAnsi(FromWide(path)) + " attributes " + std::to_string(item.attributes) +
            " time " + std::to_string(item.modified) + " bytes " +
            std::to_string(item.bytes.size());
  }
  return text;
}

void MakeWritable(const std::wstring& root) {
  // The snapshot is complete before the first attribute changes; the root itself is not in it.
  for (const auto& [path, item] : ReadTree(root, false)) {
    SetFileAttributesW((root + path).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

bool LibraryExtracts(const UnrarFunctions& f, const std::wstring& archive, std::string password,
                     const std::wstring& destination) {
  std::string ansiPath = ToAnsi(FromWide(archive));
  unrar::OpenArchiveDataEx data = {};
  data.ArcName = ansiPath.data();
  data.OpenMode = unrar::kOpenForExtracting;
  data.Callback = &AnswerPassword;
  // The callback reads the password through this pointer, so the string must outlive the
  // extraction.
  data.UserData = reinterpret_cast<LPARAM>(&password);
  const UnrarArchiveHandle handle(f, f.openArchiveEx(&data));
  if (handle.Get() == nullptr || data.OpenResult != unrar::kSuccess) return false;
  const auto header = std::make_unique<unrar::HeaderDataEx>();
  bool all = true;
  for (;;) {
    *header = {};
    const int read = f.readHeaderEx(handle.Get(), header.get());
    if (read == unrar::kEndOfArchive) return all;
    if (read != unrar::kSuccess) return false;
    std::wstring target = destination + header->FileNameW;
    // The call stands left of `&&` so that later entries are still extracted after one fails.
    all =
        f.processFileW(handle.Get(), unrar::kExtract, nullptr, target.data()) == unrar::kSuccess &&
        all;
  }
}

}  // namespace kelvora::platform::win32
