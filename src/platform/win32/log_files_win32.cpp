#include "platform/win32/log_files_win32.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_libraries.h"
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

LogFileOpening SystemRefusal(DWORD error) {
  return {.file = nullptr,
          .refusal = LogFileRefusal::kSystemError,
          .systemReason = SystemErrorText(error)};
}

// What an opened object is, told by the handle: the name may have changed hands meanwhile.
LogFileRefusal WhatIsOpened(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (GetFileInformationByHandle(handle, &info) == 0) return LogFileRefusal::kSystemError;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return LogFileRefusal::kReparsePoint;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return LogFileRefusal::kFolder;
  if (info.nNumberOfLinks > 1) return LogFileRefusal::kOtherNames;
  return LogFileRefusal::kNone;
}

// What stands at `path` when it could not be opened for writing: a folder or a directory
// link cannot be opened as a file at all. Only read, never written.
LogFileRefusal WhatStandsAt(const std::wstring& path) {
  const UniqueFileHandle probe(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!probe) return LogFileRefusal::kNone;
  return WhatIsOpened(probe.Get());
}

// Opens the object at `path` itself (FILE_FLAG_OPEN_REPARSE_POINT: a link is never followed)
// as `disposition` asks. Others may read the log while the run writes it (a deployment tool
// that follows it).
LogFileOpening Open(const std::wstring& path, DWORD disposition) {
  UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      return {.file = nullptr, .refusal = LogFileRefusal::kNameTaken};
    }
    if (error == ERROR_SHARING_VIOLATION) {
      return {.file = nullptr, .refusal = LogFileRefusal::kInUse};
    }
    if (const LogFileRefusal standing = WhatStandsAt(path); standing != LogFileRefusal::kNone) {
      // Whatever stands at a name a new file was asked for takes the name.
      return {.file = nullptr,
              .refusal = disposition == CREATE_NEW ? LogFileRefusal::kNameTaken : standing};
    }
    return SystemRefusal(error);
  }
  if (const LogFileRefusal opened = WhatIsOpened(file.Get()); opened != LogFileRefusal::kNone) {
    if (opened == LogFileRefusal::kSystemError) return SystemRefusal(GetLastError());
    return {.file = nullptr, .refusal = opened};
  }
  // An ordinary file with this one name: only now is what it held given up.
  if (SetEndOfFile(file.Get()) == 0) return SystemRefusal(GetLastError());
  return {.file = std::make_unique<Win32LogFile>(std::move(file))};
}

}  // namespace

LogFileOpening Win32LogFiles::CreateNew(const std::u16string& path) {
  return Open(Wide(path), CREATE_NEW);
}

LogFileOpening Win32LogFiles::Replace(const std::u16string& path) {
  return Open(Wide(path), OPEN_ALWAYS);
}

// GetTempPath2W (Windows 11, and 10 from its updates of 2022) gives the local system account
// C:\Windows\SystemTemp, a folder only the system may write, instead of C:\Windows\Temp, where
// every user may create names; other accounts get the same folder from both. Looked up at run
// time: older Windows lack it.
std::u16string Win32LogFiles::TemporaryFolder() const {
  using TempPathFunction = DWORD(WINAPI*)(DWORD, LPWSTR);
  static const auto getTempPath2 =
      LoadedFunction<TempPathFunction>(L"kernel32.dll", "GetTempPath2W");
  const TempPathFunction getTempPath = getTempPath2 != nullptr ? getTempPath2 : &GetTempPathW;
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = getTempPath(MAX_PATH + 1, buffer);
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

std::uint32_t Win32LogFiles::ProcessId() const { return GetCurrentProcessId(); }

}  // namespace kelvora::platform::win32
