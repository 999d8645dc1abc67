#pragma once

#include <memory>
#include <string>

namespace kelvora::platform {

// A reader of one INI file, released when the object goes.
class IniReader {
 public:
  virtual ~IniReader() = default;
  // The value of the key, or defaultValue when the file, section or key is missing.
  // Section and key names match without regard to letter case.
  virtual std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                                    const std::u16string& defaultValue) = 0;
};

class IniFiles {
 public:
  virtual ~IniFiles() = default;
  virtual std::unique_ptr<IniReader> OpenForReading(const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
