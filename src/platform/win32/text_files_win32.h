/*
 * Reads and writes whole files, and converts text through the system's ANSI code page.
 */
#pragma once

#include "platform/text_files.h"

namespace kelvora::platform::win32 {

class Win32TextFiles final : public TextFiles {
 public:
  // Nothing when opening or reading fails or the file exceeds 64 MiB; an empty file gives an empty
  // string.
  std::optional<std::string> ReadAllBytes(const std::u16string& path) const override;
  void WriteAllBytes(const std::u16string& path, std::string_view bytes) override;
  std::u16string DecodeAnsi(std::string_view bytes) const override;
  std::string EncodeAnsi(const std::u16string& text) const override;
};

}  // namespace kelvora::platform::win32
