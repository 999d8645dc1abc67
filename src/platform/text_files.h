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
  // Text in the system's ANSI code page as UTF-16.
  virtual std::u16string DecodeAnsi(std::string_view bytes) const = 0;
};

}  // namespace kelvora::platform
