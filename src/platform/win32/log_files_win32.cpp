#include "platform/win32/log_files_win32.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// Each line goes to the system with its own write: the system keeps what a process wrote
// when the process is killed, so no flush to the disk is needed for that.
class Win32LogFile final : public LogFile {
 public:
  explicit Win32LogFile(UniqueFileHandle file) : file_(std::move(file)) {}

  bool Append(std::string_view bytes) override {
    DWORD written = 0;
    return WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) != 0 &&
           written == bytes.size();
  }

 private:
  UniqueFileHandle file_;
};

}  // namespace

// Others may read the log while the run writes it (a deployment tool that follows it).
std::unique_ptr<LogFile> Win32LogFiles::Create(const std::u16string& path) {
  UniqueFileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32LogFile>(std::move(file));
}

std::u16string Win32LogFiles::TemporaryFolder() const {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH + 1) return {};
  return FromWide(std::wstring(buffer, length));
}

std::u16string Win32LogFiles::LocalTimeStamp() const {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u-%02u-%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return {text, text + std::char_traits<char>::length(text)};
}

}  // namespace kelvora::platform::win32
