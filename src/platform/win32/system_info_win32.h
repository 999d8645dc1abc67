/*
 * Asks Windows afresh on each call, holding no state.
 */
#pragma once

#include "platform/system_info.h"

namespace kelvora::platform::win32 {

class Win32SystemInfo final : public SystemInfo {
 public:
  std::u16string ModuleFileName() const override;
  std::uint32_t MajorVersion() const override;
  int PrimaryScreenWidth() const override;
  // Sorted, each name once: the system may report a family again for each character set.
  std::vector<std::u16string> FontFamilies() const override;
  bool IsLocaleInstalled(std::uint32_t lcid) const override;
};

}  // namespace kelvora::platform::win32
