#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system_failure.h"

namespace kelvora::platform {

// File attributes; the values are the system's own.
namespace file_attributes {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kSystem = 0x4;
inline constexpr std::uint32_t kArchive = 0x20;
}  // namespace file_attributes

// Files and folders.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True only for an existing entry that is not a folder.
  virtual bool FileExists(const std::u16string& path) const = 0;
  virtual bool DirectoryExists(const std::u16string& path) const = 0;
  // The size in bytes of an existing file; nothing for a folder or a file that is not there.
  virtual std::optional<std::uint64_t> FileSize(const std::u16string& path) const = 0;
  // Makes the folder the process's current folder; false when it cannot.
  virtual bool ChangeCurrentDirectory(const std::u16string& path) = 0;
  // Removes one folder; succeeds only for an empty folder that nothing holds open.
  virtual bool RemoveFolder(const std::u16string& path) = 0;
  // Creates one folder whose parent exists; false when it cannot (it exists already, the
  // drive is missing, the name is taken by a file, access is denied).
  virtual bool CreateFolder(const std::u16string& path) = 0;

  // Each of these answers whether the system did it; callers decide whether that matters.
  // Replaces the file's attributes with exactly these.
  virtual bool SetAttributes(const std::u16string& path, std::uint32_t attributes) = 0;
  // Deletes one file; fails for a read-only file and for one that a program holds open
  // without sharing its deletion.
  virtual bool RemoveFile(const std::u16string& path) = 0;
  // Copies a file, replacing the target when it exists.
  virtual bool CopyReplacing(const std::u16string& source, const std::u16string& target) = 0;
  // Has the system delete the file when the computer next starts.
  virtual bool DeleteAtRestart(const std::u16string& path) = 0;
  // Why the most recent of the calls above that answered false (and of RemoveFolder and
  // CreateFolder) failed.
  virtual SystemFailure LastFailure() const = 0;
};

}  // namespace kelvora::platform
