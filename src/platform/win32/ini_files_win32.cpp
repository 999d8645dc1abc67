#include "platform/win32/ini_files_win32.h"

#include <windows.h>

#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

class ProfileReader final : public IniReader {
 public:
  explicit ProfileReader(std::wstring path) : path_(std::move(path)) {}

  std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                            const std::u16string& defaultValue) override {
    // 2048 characters: a value longer than 2047 is cut there by the reader itself.
    wchar_t buffer[2048] = {};
    const DWORD length = GetPrivateProfileStringW(
        Wide(section).c_str(), Wide(key).c_str(), Wide(defaultValue).c_str(), buffer,
        static_cast<DWORD>(std::size(buffer)), path_.c_str());
    return FromWide(std::wstring_view(buffer, length));
  }

 private:
  std::wstring path_;
};

class ProfileWriter final : public IniWriter {
 public:
  explicit ProfileWriter(std::wstring path) : path_(std::move(path)) {}
  // The system may keep a copy of the file in memory; all three names null is its documented
  // request to write that copy out and let it go. Nothing is left to report by then.
  ~ProfileWriter() override {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
  }
  ProfileWriter(const ProfileWriter&) = delete;
  ProfileWriter& operator=(const ProfileWriter&) = delete;

  void WriteString(const std::u16string& section, const std::u16string& key,
                   const std::u16string& value) override {
    // Cleared first: the profile functions do not set an error for every way they fail.
    SetLastError(ERROR_SUCCESS);
    if (WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                   path_.c_str())) {
      return;
    }
    const DWORD error = GetLastError();
    RaiseOsError(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
  }

 private:
  std::wstring path_;
};

}  // namespace

std::unique_ptr<IniReader> Win32IniFiles::OpenForReading(const std::u16string& path) {
  return std::make_unique<ProfileReader>(Wide(path));
}

std::unique_ptr<IniWriter> Win32IniFiles::OpenForWriting(const std::u16string& path) {
  return std::make_unique<ProfileWriter>(Wide(path));
}

}  // namespace kelvora::platform::win32
