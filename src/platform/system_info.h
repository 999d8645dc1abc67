#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::platform {

// What the program learns about the computer it runs on.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // The running program's full path, at most 260 characters.
  virtual std::u16string ModuleFileName() const = 0;
  // Major version of the operating system; 0 when the system could not tell.
  virtual std::uint32_t MajorVersion() const = 0;
  // The primary screen's width in physical pixels, at any display scale.
  virtual int PrimaryScreenWidth() const = 0;
  // Every installed font family, as enumerated for the default character set.
  virtual std::vector<std::u16string> FontFamilies() const = 0;
  virtual bool IsLocaleInstalled(std::uint32_t lcid) const = 0;
};

}  // namespace kelvora::platform
