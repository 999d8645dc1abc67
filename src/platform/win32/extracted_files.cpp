#include "platform/win32/extracted_files.h"

#include <algorithm>
#include <utility>

#include "platform/win32/rar_library_api.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// The path as the file system compares names: without regard to letter case.
std::u16string Upper(const std::u16string& path) {
  std::wstring wide = Wide(path);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return FromWide(wide);
}

std::u16string Parent(const std::u16string& path) {
  const auto separator = path.find_last_of(u'\\');
  return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

// The system drops trailing dots and spaces from a name given in the plain form; the library
// makes such names under their own spelling, through the long form.
bool EndsSpecially(const std::u16string& path) {
  return !path.empty() && (path.back() == u'.' || path.back() == u' ');
}

// The "\\?\" form of a full path, which takes any length and every name as it stands; the
// library falls back to it where the plain form fails.
std::wstring LongForm(const std::u16string& path) {
  if (path.starts_with(u"\\\\?\\")) return Wide(path);
  if (path.starts_with(u"\\\\")) return L"\\\\?\\UNC\\" + Wide(path.substr(2));
  return L"\\\\?\\" + Wide(path);
}

// Runs `operation` on the plain form of the path, then on its long form when that failed (or
// right away when the name ends in a dot or a space).
template <typename Operation>
auto EitherForm(const std::u16string& path, Operation operation) {
  if (!EndsSpecially(path)) {
    auto result = operation(Wide(path).c_str());
    if (result) return result;
  }
  return operation(LongForm(path).c_str());
}

bool SetAttributes(const std::u16string& path, DWORD attributes) {
  return EitherForm(path, [&](const wchar_t* p) { return SetFileAttributesW(p, attributes) != 0; });
}

DWORD AttributesOf(const std::u16string& path) {
  const DWORD plain = GetFileAttributesW(Wide(path).c_str());
  if (plain != INVALID_FILE_ATTRIBUTES && !EndsSpecially(path)) return plain;
  return GetFileAttributesW(LongForm(path).c_str());
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// CreateDirectoryW in either form; the error of the last try when it fails.
bool CreateFolder(const std::u16string& path, DWORD& error) {
  error = ERROR_SUCCESS;
  const auto create = [&](const wchar_t* p) {
    const bool made = CreateDirectoryW(p, nullptr) != 0;
    error = made ? ERROR_SUCCESS : GetLastError();
    return made;
  };
  if (!EndsSpecially(path)) {
    if (create(Wide(path).c_str())) return true;
    if (error == ERROR_ALREADY_EXISTS) return false;
  }
  return create(LongForm(path).c_str());
}

FILETIME AsFileTime(std::int64_t time) {
  const auto bits = static_cast<std::uint64_t>(time);
  return {static_cast<DWORD>(bits & 0xFFFFFFFFU), static_cast<DWORD>(bits >> 32U)};
}

// A folder's time, as the library sets it: through a handle opened for writing, its read-only
// attribute lifted meanwhile.
void SetFolderTime(const std::u16string& folder, std::int64_t modified) {
  const DWORD attributes = AttributesOf(folder);
  const bool lift =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (lift) SetAttributes(folder, 0);
  const UniqueFileHandle handle(EitherForm(folder, [](const wchar_t* p) {
                                  return UniqueFileHandle(CreateFileW(
                                      p, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
                                }).Release());
  if (handle && modified != 0) {
    const FILETIME time = AsFileTime(modified);
    SetFileTime(handle.Get(), nullptr, nullptr, &time);
  }
  if (lift) SetAttributes(folder, attributes);
}

}  // namespace

DWORD ExtractedAttributes(unsigned hostOs, unsigned storedAttributes, bool isFolder) {
  if (hostOs == unrar::kHostWindows) return storedAttributes;
  return isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
}

void ExtractedFiles::BeginFile(ExtractedEntry entry, bool replacing) {
  entry_ = std::move(entry);
  replacing_ = replacing;
  open_ = false;
  failure_ = Failure::kNone;
  file_.Reset();
}

bool ExtractedFiles::Open() {
  open_ = true;
  if (!MakeFoldersOf(entry_.target)) {
    failure_ = Failure::kCreate;
    return false;
  }
  // The library lifts every attribute of a file it overwrites, so that it can be written.
  if (replacing_) SetAttributes(entry_.target, 0);
  file_ = EitherForm(entry_.target, [](const wchar_t* p) {
    return UniqueFileHandle(
        CreateFileW(p, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
  });
  if (!file_) failure_ = Failure::kCreate;
  return static_cast<bool>(file_);
}

void ExtractedFiles::Write(const void* data, std::size_t size) {
  if (!open_ && !Open()) return;
  if (failure_ != Failure::kNone) return;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
    DWORD written = 0;
    if (!WriteFile(file_.Get(), bytes, chunk, &written, nullptr) || written == 0) {
      failure_ = Failure::kWrite;
      return;
    }
    bytes += written;
    size -= written;
  }
}

bool ExtractedFiles::EndFile(bool checked, bool madeByLibrary) {
  if (!checked || failure_ != Failure::kNone) {
    if (!open_ && madeByLibrary) Open();
    Discard();
    return false;
  }
  if (!open_ && !Open()) return false;
  if (entry_.modified != 0) {
    const FILETIME time = AsFileTime(entry_.modified);
    SetFileTime(file_.Get(), nullptr, nullptr, &time);
  }
  // A failed close loses data that was not written yet.
  if (CloseHandle(file_.Release()) == 0) {
    failure_ = Failure::kWrite;
    Discard();
    return false;
  }
  // A file made anew (or truncated) already has the archive attribute alone.
  if (entry_.attributes != FILE_ATTRIBUTE_ARCHIVE) SetAttributes(entry_.target, entry_.attributes);
  return true;
}

void ExtractedFiles::Discard() {
  const bool made = static_cast<bool>(file_) || failure_ == Failure::kWrite;
  file_.Reset();
  if (made) EitherForm(entry_.target, [](const wchar_t* p) { return DeleteFileW(p) != 0; });
}

bool ExtractedFiles::MakeFolder(const ExtractedEntry& entry) {
  const std::u16string& folder = entry.target;
  DWORD error = ERROR_SUCCESS;
  bool made = CreateFolder(folder, error);
  bool existed = false;
  if (!made) {
    const DWORD attributes = AttributesOf(folder);
    existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // A file where the folder goes: the library deletes it without asking.
      SetAttributes(folder, 0);
      EitherForm(folder, [](const wchar_t* p) { return DeleteFileW(p) != 0; });
      existed = false;
    }
    if (!existed) made = MakeFoldersOf(folder) && CreateFolder(folder, error);
  }
  if (!made && !existed) {
    failure_ = Failure::kCreate;
    return false;
  }
  SetAttributes(folder, entry.attributes);
  folders_.insert(Upper(folder));
  SetFolderTime(folder, entry.modified);
  return true;
}

bool ExtractedFiles::MakeFoldersOf(const std::u16string& path) {
  const std::u16string folder = Parent(path);
  return folder.empty() || MakeFolderOnce(folder);
}

bool ExtractedFiles::MakeFolderOnce(const std::u16string& folder) {
  // A drive ("C:") is no folder to make.
  if (folder.empty() || folder.back() == u':') return true;
  const std::u16string key = Upper(folder);
  if (folders_.contains(key)) return true;
  DWORD error = ERROR_SUCCESS;
  bool there = CreateFolder(folder, error);
  if (!there && error == ERROR_PATH_NOT_FOUND && MakeFoldersOf(folder)) {
    there = CreateFolder(folder, error);
  }
  if (!there) there = IsFolder(folder);
  if (there) folders_.insert(key);
  return there;
}

}  // namespace kelvora::platform::win32
