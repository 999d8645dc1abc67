#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::platform {

class TextFiles {
 public:
  virtual ~TextFiles() = default;
  // The file's bytes, read while others may read but not write it; nothing when it cannot be
  // opened or read.
  virtual std::optional<std::string> ReadAllBytes(const std::u16string& path) const = 0;
  // Creates the file, or truncates it when it exists, and writes the bytes. Raises FileError
  // when the file cannot be created or written; a file created but not fully written may
  // remain.
  virtual void WriteAllBytes(const std::u16string& path, std::string_view bytes) = 0;
  // Text in the system's ANSI code page as UTF-16.
  virtual std::u16string DecodeAnsi(std::string_view bytes) const = 0;
  // UTF-16 text in the system's ANSI code page; characters it lacks become the code page's
  // default character.
  virtual std::string EncodeAnsi(const std::u16string& text) const = 0;
};

}  // namespace kelvora::platform
