#include "platform/win32/ini_files_win32.h"

#include <windows.h>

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

}  // namespace

std::unique_ptr<IniReader> Win32IniFiles::OpenForReading(const std::u16string& path) {
  return std::make_unique<ProfileReader>(Wide(path));
}

}  // namespace kelvora::platform::win32
