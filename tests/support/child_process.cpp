#include "support/child_process.h"

#include <utility>

#include "support/command_line.h"
#include "support/step_error.h"

namespace kelvora::test_support {
namespace {

// An exit code of its own marks a program ended by its owner in any later report.
constexpr UINT kTerminatedExitCode = 0xDEAD;

// Wine now and then refuses to create a process with ERROR_INTERNAL_ERROR, before the program
// has run at all (seen once starting UnInst.exe in a clean run of the end-to-end tests; the
// same start succeeded in every run before and after). Such a start is tried again, a few
// times and briefly; every other error stops the step at once.
constexpr int kStartAttempts = 3;
constexpr DWORD kPauseBetweenAttemptsMs = 200;

}  // namespace

ChildProcess::ChildProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                           const std::wstring& workingFolder, std::source_location where) {
  Start(program.c_str(), CommandLine(program, arguments), workingFolder, where);
}

ChildProcess ChildProcess::FromCommandLine(const std::wstring& commandLine,
                                           const std::wstring& workingFolder,
                                           std::source_location where) {
  ChildProcess child;
  child.Start(nullptr, commandLine, workingFolder, where);
  return child;
}

void ChildProcess::Start(const wchar_t* program, const std::wstring& commandLine,
                         const std::wstring& workingFolder, const std::source_location& where) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line, so each attempt gets a buffer of its own.
    std::wstring buffer = commandLine;
    if (CreateProcessW(program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) {
      throw StepError("cannot start " + Utf8(program ? std::wstring(program) : commandLine), error,
                      where);
    }
    Sleep(kPauseBetweenAttemptsMs);
  }
  CloseHandle(info.hThread);
  process_.Reset(info.hProcess);
  id_ = info.dwProcessId;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::move(other.process_)), id_(std::exchange(other.id_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Terminate();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

ChildProcess::~ChildProcess() { Terminate(); }

bool ChildProcess::IsRunning() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::WaitForExit(std::chrono::milliseconds limit) const {
  if (!process_ ||
      WaitForSingleObject(process_.Get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.Get(), &code)) return std::nullopt;
  return code;
}

void ChildProcess::Terminate() noexcept {
  if (!IsRunning()) return;
  TerminateProcess(process_.Get(), kTerminatedExitCode);
  WaitForSingleObject(process_.Get(), kWaitLimitMs);
}

}  // namespace kelvora::test_support
