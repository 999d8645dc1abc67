/*
 * Gives the platform tests their temporary folders, files, child processes and events, and turns a
 * failed system call during set-up into a test failure that carries the system's error code.
 * Folder and event names come from one per-process counter, so objects alive together do not
 * collide. Folders and child processes are cleaned up by their destructors; a child declared after
 * the folder it uses ends first, which lets the folder be removed.
 */
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace kelvora::wintest {
namespace {

// Reports the failure at the caller's line, not in this helper. It is a macro so that the message
// can be streamed after it.
#define KELVORA_FAIL_AT(where) ADD_FAILURE_AT((where).file_name(), static_cast<int>((where).line()))

std::wstring TempRoot() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
  return std::wstring(buffer, length);
}

}  // namespace

// The process id separates test programs running side by side, the counter the names within one:
// process 1234 gets `kelvora-1234-1`, then `kelvora-1234-2`.
std::wstring UniqueToken() {
  static std::atomic<unsigned> counter{0};
  return L"kelvora-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

std::wstring ProgramFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, length);
  // Cuts after the last backslash and keeps it: `C:\t\a.exe` becomes `C:\t\`.
  path.erase(path.find_last_of(L'\\') + 1);
  return path;
}

TempFolder::TempFolder() : path_(TempRoot() + UniqueToken() + L"\\") {
  if (!CreateDirectoryW(path_.c_str(), nullptr)) {
    ADD_FAILURE() << "cannot create the temporary folder, error " << GetLastError();
  }
}

TempFolder::~TempFolder() {
  // Left behind only when a child still holds a file open; the prefix is made anew per run.
  std::error_code ignored;
  // The overload with an error code reports a failure there instead of throwing out of a
  // destructor.
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

void WriteBytes(const std::wstring& path, std::string_view bytes, std::source_location where) {
  const platform::win32::UniqueFileHandle file(CreateFileW(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    KELVORA_FAIL_AT(where) << "cannot write the test file, error " << GetLastError();
  }
}

void CopyFromProgramFolder(std::wstring_view name, const std::wstring& target,
                           std::source_location where) {
  const std::wstring source = ProgramFolder() + std::wstring(name);
  // TRUE makes the copy fail when the target already exists.
  if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) {
    KELVORA_FAIL_AT(where) << "cannot copy a helper program beside the test, error "
                           << GetLastError();
  }
}

ChildProcess::ChildProcess(const std::wstring& exe, std::wstring_view arguments,
                           std::source_location where) {
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring commandLine = L"\"" + exe + L"\" " + std::wstring(arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    KELVORA_FAIL_AT(where) << "cannot start the helper program, error " << GetLastError();
    return;
  }
  // Closing the handle does not stop the thread; only the process handle is needed later.
  CloseHandle(info.hThread);
  process_.Reset(info.hProcess);
  id_ = info.dwProcessId;
}

ChildProcess::~ChildProcess() { Kill(); }

std::optional<DWORD> ChildProcess::WaitForExit() {
  if (!process_ || WaitForSingleObject(process_.Get(), kWaitLimitMs) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return code;
}

void ChildProcess::Kill() {
  if (!process_ || WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0) return;
  // Termination is only requested here; the wait that follows lets the child really end and
  // release its files.
  TerminateProcess(process_.Get(), 1);
  WaitForSingleObject(process_.Get(), kWaitLimitMs);
}

NamedEvent::NamedEvent()
    : name_(L"Local\\" + UniqueToken()), event_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str())) {
  if (!event_) ADD_FAILURE() << "cannot create an event, error " << GetLastError();
}

}  // namespace kelvora::wintest
