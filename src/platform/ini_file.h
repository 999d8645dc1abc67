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

// A writer of one INI file, released when the object goes.
class IniWriter {
 public:
  virtual ~IniWriter() = default;
  // Writes the value at once, replacing the key's value when it is there. A missing file or
  // section is created; every other section and key of the file is kept. Raises OsError with
  // the system's text when the value cannot be written.
  virtual void WriteString(const std::u16string& section, const std::u16string& key,
                           const std::u16string& value) = 0;
};

class IniFiles {
 public:
  virtual ~IniFiles() = default;
  virtual std::unique_ptr<IniReader> OpenForReading(const std::u16string& path) = 0;
  // Nothing is touched until the first value is written.
  virtual std::unique_ptr<IniWriter> OpenForWriting(const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
