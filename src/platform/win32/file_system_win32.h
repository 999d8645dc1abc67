/*
 * Declares the Win32 file system, whose one piece of state is the error code of the last failed
 * change. Callers ask LastFailure right after a change answers false, before another failure
 * replaces the code.
 */
#pragma once

#include "platform/file_system.h"

namespace kelvora::platform::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  bool FileExists(const std::u16string& path) const override;
  bool DirectoryExists(const std::u16string& path) const override;
  std::optional<std::uint64_t> FileSize(const std::u16string& path) const override;
  bool ChangeCurrentDirectory(const std::u16string& path) override;
  bool RemoveFolder(const std::u16string& path) override;
  bool CreateFolder(const std::u16string& path) override;
  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
  bool RemoveFile(const std::u16string& path) override;
  bool CopyReplacing(const std::u16string& source, const std::u16string& target) override;
  bool DeleteAtRestart(const std::u16string& path) override;
  SystemFailure LastFailure() const override;

 private:
  // Keeps the thread's last error when `done` is false; answers `done`.
  bool Kept(bool done);

  // A success does not clear it; 0 until a first failure is kept.
  std::uint32_t lastError_ = 0;
};

}  // namespace kelvora::platform::win32
