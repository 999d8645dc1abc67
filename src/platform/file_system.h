#pragma once

#include <string>

namespace kelvora::platform {

// Files and folders.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True only for an existing entry that is not a folder.
  virtual bool FileExists(const std::u16string& path) const = 0;
  virtual bool DirectoryExists(const std::u16string& path) const = 0;
  // Makes the folder the process's current folder; false when it cannot.
  virtual bool ChangeCurrentDirectory(const std::u16string& path) = 0;
  // Removes one folder; succeeds only for an empty folder that nothing holds open.
  virtual bool RemoveFolder(const std::u16string& path) = 0;
  // Creates one folder whose parent exists; false when it cannot (it exists already, the
  // drive is missing, the name is taken by a file, access is denied).
  virtual bool CreateFolder(const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
