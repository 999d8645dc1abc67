/*
 * Implements the log file interface over Win32: opening a log as new or as a replacement, plus
 * temporary folder, local time and process id.
 */
#pragma once

#include "platform/log_file.h"

namespace kelvora::platform::win32 {

class Win32LogFiles final : public LogFiles {
 public:
  LogFileOpening CreateNew(const std::u16string& path) override;
  LogFileOpening Replace(const std::u16string& path) override;
  std::u16string TemporaryFolder() const override;
  std::u16string LocalTimeStamp() const override;
  std::uint32_t ProcessId() const override;
};

}  // namespace kelvora::platform::win32
