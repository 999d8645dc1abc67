/*
 * Reads back the state of the machine that the tests compare: folder trees, shell links, registry
 * values under HKEY_LOCAL_MACHINE, ini and list files, and deletions queued for the next restart.
 * The readers report something absent or unreadable as nothing, an empty list or false, while
 * DriverError means the surroundings failed, such as a system folder that cannot be found.
 * Registry handles and COM are held by scoped objects, so early returns release them. Two
 * functions change the system instead: one restarts it, the other plants a registry link that
 * cannot be resolved.
 */
#include "system_state.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>
#include <filesystem>

#include "driver/driver_error.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/scoped_handles.h"
#include "support/child_process.h"
#include "support/files.h"

namespace kelvora::e2e {
namespace {

using platform::win32::ComPtr;

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = platform::win32::Scoped<HKEY, RegistryKeyTraits>;

// Every failure gives the empty handle, refused access as well as a missing key, so callers cannot
// tell the two apart.
UniqueRegistryKey OpenMachineKey(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return UniqueRegistryKey(nullptr);
  }
  return UniqueRegistryKey(key);
}

// COM for one call on this thread; balanced whether or not it was initialised already.
class ComScope {
 public:
  // S_FALSE, returned when this thread already has COM in the same mode, counts as success and
  // needs its own CoUninitialize. If the thread uses another mode the call fails, and the
  // destructor must then leave that initialisation alone.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

constexpr wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";

}  // namespace

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    throw DriverError("no special folder " + std::to_string(csidl), 0);
  }
  return path;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (GetSystemDirectoryW(folder, MAX_PATH) == 0) ThrowLastError("no system folder");
  std::wstring path = folder;
  // The system call normally leaves off the final backslash. Adding it here lets a caller append a
  // file name directly, as RestartComputer does.
  if (path.back() != L'\\') path += L'\\';
  return path;
}

FolderContents ContentsOf(const std::wstring& folder) {
  FolderContents contents;
  std::error_code error;
  // The error code keeps a missing folder from throwing: the loop does not run and the contents
  // stay empty. An error while advancing ends the walk with what was gathered so far. Paths are
  // kept relative: for C:\\A, the file C:\\A\\b\\c.txt gives the folder b and the file b\\c.txt.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::wstring relative = it->path().lexically_relative(folder).wstring();
    if (it->is_directory()) {
      contents.folders.insert(relative);
    } else {
      contents.files.insert(relative);
    }
  }
  return contents;
}

std::optional<LinkInfo> ReadLink(const std::wstring& linkFile) {
  if (!test_support::Exists(linkFile, test_support::PathKind::kFile)) return std::nullopt;
  // Declared before the interface pointers so that it is destroyed after them: they must be
  // released before CoUninitialize runs.
  const ComScope com;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.Receive()))) {
    throw DriverError("cannot create a shell link object", 0);
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(IID_IPersistFile, file)) || FAILED(file->Load(linkFile.c_str(), STGM_READ))) {
    return std::nullopt;
  }
  LinkInfo info;
  wchar_t text[INFOTIPSIZE] = {};
  // SLGP_RAWPATH: the target as stored, not resolved against this machine.
  if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) info.target = text;
  // Cleared between calls so that a call that succeeds without writing cannot pass on the previous
  // field's text.
  text[0] = L'\0';
  if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) info.workingFolder = text;
  text[0] = L'\0';
  if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) info.arguments = text;
  text[0] = L'\0';
  if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE))) info.description = text;
  return info;
}

std::optional<std::wstring> MachineString(const std::wstring& key, const std::wstring& name) {
  DWORD bytes = 0;
  // An empty name asks for the key's default value.
  const wchar_t* value = name.empty() ? nullptr : name.c_str();
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The first call only measured the value. One spare character keeps the text terminated: "abc"
  // with its terminator takes 8 bytes, so 5 characters are allocated, and the resize below cuts
  // the result back to 3.
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  data.resize(wcsnlen(data.c_str(), data.size()));
  return data;
}

bool MachineKeyExists(const std::wstring& key) { return OpenMachineKey(key).Valid(); }

std::vector<std::wstring> MachineValueNames(const std::wstring& path) {
  std::vector<std::wstring> names;
  const UniqueRegistryKey key = OpenMachineKey(path);
  if (!key) return names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384] = {};
    // Reset on every round, because the call takes the buffer's capacity in this variable and
    // overwrites it with the length of the name found.
    DWORD length = static_cast<DWORD>(std::size(name));
    if (RegEnumValueW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

std::optional<RegistryValue> MachineValue(const std::wstring& path, const std::wstring& name) {
  const UniqueRegistryKey key = OpenMachineKey(path);
  if (!key) return std::nullopt;
  RegistryValue value;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.bytes.resize(bytes);
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type,
                       reinterpret_cast<BYTE*>(value.bytes.data()), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second query reports how many bytes it really wrote, which may be fewer than were
  // measured.
  value.bytes.resize(bytes);
  return value;
}

std::optional<DWORD> MachineDword(const std::wstring& key, const std::wstring& name) {
  const std::optional<RegistryValue> value = MachineValue(key, name);
  // The size is checked along with the type, since the registry does not force a REG_DWORD to hold
  // four bytes; the copy below relies on it.
  if (!value || value->type != REG_DWORD || value->bytes.size() != sizeof(DWORD)) {
    return std::nullopt;
  }
  DWORD number = 0;
  std::memcpy(&number, value->bytes.data(), sizeof(number));
  return number;
}

std::optional<std::wstring> IniValue(const std::wstring& file, const std::wstring& section,
                                     const std::wstring& key) {
  // A default no value can hold tells a missing key from an empty one.
  constexpr wchar_t kMissing[] = L"\x01missing\x01";
  wchar_t value[4096] = {};
  // A missing file or section also produces the default, so both read as nothing, just like a
  // missing key.
  GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissing, value,
                           static_cast<DWORD>(std::size(value)), file.c_str());
  if (std::wstring(value) == kMissing) return std::nullopt;
  return value;
}

std::optional<ListFile> ReadListFile(const std::wstring& file) {
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) return std::nullopt;
  ListFile list;
  list.hasByteOrderMark = bytes->starts_with("\xFF\xFE");
  const std::size_t start = list.hasByteOrderMark ? 2 : 0;
  std::wstring text;
  for (std::size_t at = start; at + 1 < bytes->size(); at += 2) {
    // Low byte first: 0x2E 0x06 becomes U+062E. Without the unsigned casts a byte of 0x80 or more
    // could be sign-extended and spoil the other half.
    text += static_cast<wchar_t>(static_cast<unsigned char>((*bytes)[at]) |
                                 static_cast<unsigned char>((*bytes)[at + 1]) << 8);
  }
  list.wellFormed = (bytes->size() - start) % 2 == 0;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t end = text.find(L"\r\n", lineStart);
    const std::wstring line =
        text.substr(lineStart, end == std::wstring::npos ? std::wstring::npos : end - lineStart);
    // Text after the last CR LF is still kept as an entry, but marks the file as badly formed, as
    // does a lone CR or LF within a line. So "a\\r\\nb" gives the entries a and b with wellFormed
    // false.
    if (end == std::wstring::npos || line.find_first_of(L"\r\n") != std::wstring::npos) {
      list.wellFormed = false;
    }
    list.entries.push_back(line);
    if (end == std::wstring::npos) break;
    lineStart = end + 2;
  }
  return list;
}

// Follows the user's locale, so the order can differ between machines. Texts that differ only in
// case sort neither way.
bool SortsBefore(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                        b.c_str(), static_cast<int>(b.size())) == CSTR_LESS_THAN;
}

// Compares code units without regard to case or locale, unlike SortsBefore.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring> PendingDeletions() {
  const UniqueRegistryKey key = OpenMachineKey(kSessionManager);
  std::vector<std::wstring> deletions;
  DWORD type = 0;
  DWORD bytes = 0;
  if (!key || RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr,
                               &bytes) != ERROR_SUCCESS) {
    return deletions;
  }
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return deletions;
  }
  // Pairs of strings: the file, then its new name, empty for a deletion.
  std::vector<std::wstring> strings;
  // Walks by the byte count instead of stopping at the first empty string, because an empty string
  // here is data: it marks a deletion.
  for (std::size_t at = 0; at < bytes / sizeof(wchar_t);) {
    const std::wstring one(data.c_str() + at);
    strings.push_back(one);
    at += one.size() + 1;
  }
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (!strings[i + 1].empty()) continue;
    std::wstring path = strings[i];
    if (path.starts_with(L"\\??\\")) path.erase(0, 4);
    deletions.push_back(path);
  }
  return deletions;
}

void RestartComputer() {
  const test_support::ChildProcess wineboot(SystemFolder() + L"wineboot.exe", {L"-r"});
  // A run that yields no exit code is also a failure, since nothing never equals 0.
  if (wineboot.WaitForExit() != std::optional<DWORD>(0)) {
    throw DriverError("wineboot -r did not end well", 0);
  }
}

std::optional<std::uint64_t> Fingerprint(const std::wstring& file) {
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) return std::nullopt;
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : *bytes) {
    // The byte is mixed in before the multiplication, so the order of bytes counts as well as
    // their values. An empty file gives the starting value, which keeps it apart from an
    // unreadable one.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

::testing::AssertionResult MakeLinkToItself(const std::wstring& path) {
  HKEY raw = nullptr;
  // Volatile, so the link does not outlast a restart of the system.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr,
                      REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                      KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &raw, nullptr) != ERROR_SUCCESS) {
    return ::testing::AssertionFailure() << "cannot create the link " << Utf8(path);
  }
  {
    // The inner scope closes this handle before the key is opened again below.
    const UniqueRegistryKey link(raw);
    const std::wstring self = L"\\Registry\\Machine\\" + path;
    // The target is the kernel's name for the key, and its length leaves out the terminating null,
    // as link values require.
    if (RegSetValueExW(link.Get(), L"SymbolicLinkValue", 0, REG_LINK,
                       reinterpret_cast<const BYTE*>(self.c_str()),
                       static_cast<DWORD>(self.size() * sizeof(wchar_t))) != ERROR_SUCCESS) {
      return ::testing::AssertionFailure() << "cannot point the link at itself";
    }
  }
  raw = nullptr;
  // A plain open follows the link, which leads back to itself and never reaches a key. Failure is
  // therefore the wanted result, and success means the link does not work as one.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &raw, nullptr) == ERROR_SUCCESS) {
    const UniqueRegistryKey opened(raw);
    return ::testing::AssertionFailure() << Utf8(path) << " can still be opened";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kelvora::e2e
