#pragma once

// What the system holds after a run of setup.exe, read the way any other program reads it:
// special folders, files and folders, shell links through IShellLinkW, registry values, INI
// values, the list of files to delete at the next restart. The tests run in the same Wine
// prefix as setup.exe, so this is the system setup.exe changed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvora::e2e {

// A shell special folder (CSIDL_*) as the shell gives it, without a trailing backslash.
// Throws DriverError when the system has none.
std::wstring SpecialFolder(int csidl);

// The system folder, with a trailing backslash.
std::wstring SystemFolder();

// Every file and every folder below `folder` (which ends in a backslash), as paths relative
// to it with backslashes; hidden and system files included. Empty when the folder is missing.
struct FolderContents {
  std::set<std::wstring> files;
  std::set<std::wstring> folders;
};
FolderContents ContentsOf(const std::wstring& folder);

// What a shell link holds, read back through IShellLinkW.
struct LinkInfo {
  std::wstring target;
  std::wstring workingFolder;
  std::wstring arguments;
  std::wstring description;
  bool operator==(const LinkInfo&) const = default;
};
// Nothing when the link file is missing or cannot be loaded.
std::optional<LinkInfo> ReadLink(const std::wstring& linkFile);

// A REG_SZ value under HKEY_LOCAL_MACHINE (an empty name: the key's default value); nothing
// when the key or the value is missing or of another type.
std::optional<std::wstring> MachineString(const std::wstring& key, const std::wstring& name);
bool MachineKeyExists(const std::wstring& key);
// The names of every value of the key (empty when the key is missing).
std::vector<std::wstring> MachineValueNames(const std::wstring& key);

// A value under HKEY_LOCAL_MACHINE as the registry stores it: its type (REG_SZ, REG_DWORD, ...)
// and its bytes; nothing when the key or the value is missing.
struct RegistryValue {
  DWORD type = REG_NONE;
  std::string bytes;
  bool operator==(const RegistryValue&) const = default;
};
std::optional<RegistryValue> MachineValue(const std::wstring& key, const std::wstring& name);
// A REG_DWORD value; nothing when the key or the value is missing or of another type.
std::optional<DWORD> MachineDword(const std::wstring& key, const std::wstring& name);

// A value of an INI file as the profile functions read it; nothing when the file, the
// section or the key is missing.
std::optional<std::wstring> IniValue(const std::wstring& file, const std::wstring& section,
                                     const std::wstring& key);

// FList.txt as it is written: UTF-16 little-endian after a byte-order mark, each entry
// followed by CR LF.
struct ListFile {
  bool hasByteOrderMark = false;
  // Every entry ends in CR LF, the last one included, and no other CR or LF occurs.
  bool wellFormed = false;
  std::vector<std::wstring> entries;  // in the file's order
};
std::optional<ListFile> ReadListFile(const std::wstring& file);

// Whether `a` sorts before `b` as the user's locale compares text without regard to case.
bool SortsBefore(const std::wstring& a, const std::wstring& b);

// Case-insensitive equality, as the file system compares names.
bool SameText(const std::wstring& a, const std::wstring& b);

// The files waiting for deletion at the next restart (PendingFileRenameOperations), without
// the "\??\" in front, in the order the system will delete them.
std::vector<std::wstring> PendingDeletions();

// Restarts the prefix's "computer" (wineboot -r): the pending deletions are carried out.
// Throws DriverError when it fails.
void RestartComputer();

// Makes the key `path` under HKEY_LOCAL_MACHINE a registry link to itself: it can never be
// opened again, nor created, so no value can be written into it.
::testing::AssertionResult MakeLinkToItself(const std::wstring& path);

// A short fingerprint of a file's bytes (FNV-1a, 64 bits); nothing for a missing file.
std::optional<std::uint64_t> Fingerprint(const std::wstring& file);

}  // namespace kelvora::e2e
