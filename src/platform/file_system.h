#pragma once

#include <string>

namespace kelvora::platform {

// Files and folders.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True only for an existing entry that is not a folder.
  virtual bool FileExists(const std::u16string& path) const = 0;
};

}  // namespace kelvora::platform
