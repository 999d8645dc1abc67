/*
 * Gathers what the registration tests observe from outside the code under test: the registry value
 * the fixture server writes, the ".loads" record its DLL appends to, dialog boxes, and running
 * processes. BoxAnswerer polls the windows of the thread that constructed it from a second thread;
 * AnswerBox stores what CollectText gathers, and Texts() copies it out under the same lock.
 * IsRunning and EndProcessesNamed share one walk over a process snapshot.
 */
#include "registration_test_support.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <mutex>

#include "platform/win32/scoped_handles.h"
#include "support/files.h"
#include "support/wait_limit.h"

namespace kelvora::wintest {
namespace {

using platform::win32::UniqueFileHandle;
using platform::win32::UniqueHandle;

// Guards texts_, which the answering thread appends to while the test's thread may be copying it;
// one lock serves every BoxAnswerer.
std::mutex textsLock;

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  // With an explicit byte count the result has no terminating NUL, so the string is exactly this
  // long: the two UTF-8 bytes of U+06AF give a length of 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Children reading "Failed" and "OK", met in that order, give "Failed|OK|"; those without text add
// nothing.
BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  wchar_t text[512] = {};
  if (GetWindowTextW(child, text, 512) > 0) {
    reinterpret_cast<std::wstring*>(texts)->append(text).append(L"|");
  }
  return TRUE;
}

struct AnswerContext {
  std::vector<std::wstring>* texts;
};

BOOL CALLBACK AnswerBox(HWND window, LPARAM context) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (!IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0) return TRUE;
  std::wstring text;
  // Read before OK is posted, since the child windows go when the box closes.
  EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&text));
  {
    const std::lock_guard<std::mutex> lock(textsLock);
    reinterpret_cast<AnswerContext*>(context)->texts->push_back(text);
  }
  // A message box closes on its OK command; the shell's own boxes too.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

template <typename Visit>
void ForEachProcessNamed(const std::wstring& executableName, Visit visit) {
  const UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is set.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more != FALSE;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, executableName.c_str()) == 0) visit(entry.th32ProcessID);
  }
}

}  // namespace

std::optional<std::wstring> RegisteredServerPath() {
  const std::wstring key = std::wstring(kTestClassKey) + L"\\InprocServer32";
  wchar_t value[MAX_PATH * 2] = {};
  DWORD bytes = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

void RemoveTestClass() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTestClassKey); }

std::vector<std::wstring> ProgramsThatLoaded(const std::wstring& dllPath) {
  std::vector<std::wstring> programs;
  const std::optional<std::string> record = test_support::ReadBytes(dllPath + L".loads");
  if (!record) return programs;
  std::size_t start = 0;
  // Only lines closed by a line break count: "a.exe\nb.exe\n" yields names at 0 to 5 and 6 to 11,
  // then the search from 12 ends the loop.
  for (std::size_t end = record->find('\n'); end != std::string::npos;
       start = end + 1, end = record->find('\n', start)) {
    programs.push_back(FromUtf8(record->substr(start, end - start)));
  }
  return programs;
}

std::wstring OwnProgramName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring full(path);
  return full.substr(full.find_last_of(L'\\') + 1);
}

BoxAnswerer::BoxAnswerer()
    : thread_(GetCurrentThreadId()), answerer_([this] {
        AnswerContext context{&texts_};
        while (!stop_) {
          EnumThreadWindows(thread_, AnswerBox, reinterpret_cast<LPARAM>(&context));
          Sleep(50);
        }
      }) {}

BoxAnswerer::~BoxAnswerer() {
  // Set before the join, or the loop would never end; it is noticed after the current pass and its
  // 50 ms sleep.
  stop_ = true;
  answerer_.join();
}

std::vector<std::wstring> BoxAnswerer::Texts() const {
  const std::lock_guard<std::mutex> lock(textsLock);
  return texts_;
}

bool IsRunning(const std::wstring& executableName) {
  bool running = false;
  ForEachProcessNamed(executableName, [&running](DWORD) { running = true; });
  return running;
}

void EndProcessesNamed(const std::wstring& executableName) {
  ForEachProcessNamed(executableName, [](DWORD id) {
    const UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) return;
    TerminateProcess(process.Get(), 1);
    // TerminateProcess returns before the process is gone, so an IsRunning straight afterwards
    // depends on this wait, which needs the SYNCHRONIZE right.
    WaitForSingleObject(process.Get(), test_support::kWaitLimitMs);
  });
}

}  // namespace kelvora::wintest
