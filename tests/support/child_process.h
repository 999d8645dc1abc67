#pragma once

// Programs started by a test, owned through their process handle.
#include <windows.h>

#include <chrono>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/win32/scoped_handles.h"
#include "support/wait_limit.h"

namespace kelvora::test_support {

// A started program. Move-only owner of its process handle. A program still running when its
// owner goes is ended then, so that a failed test never leaves one behind to hold files or
// windows that the next test would see.
class ChildProcess {
 public:
  // Starts `program` with `arguments`, each passed unchanged to its argv (see CommandLine), in
  // `workingFolder` (empty: the test's own). Throws StepError naming the caller's line when
  // the program cannot start.
  explicit ChildProcess(const std::wstring& program,
                        const std::vector<std::wstring>& arguments = {},
                        const std::wstring& workingFolder = {},
                        std::source_location where = std::source_location::current());
  // Starts a whole command line as the system's shell and the list of installed programs start
  // a command: CreateProcessW without an application name, the program found in the line
  // itself (an unquoted path with blanks as Windows finds it). Throws as the constructor does.
  static ChildProcess FromCommandLine(const std::wstring& commandLine,
                                      const std::wstring& workingFolder = {},
                                      std::source_location where = std::source_location::current());
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.Get(); }

  bool IsRunning() const;

  // Waits up to `limit` for the program to end: its exit code, or nothing while it runs on.
  std::optional<DWORD> WaitForExit(
      std::chrono::milliseconds limit = std::chrono::milliseconds(kWaitLimitMs)) const;

  // Ends the program, if it still runs, and waits (bounded) until it has ended. Never throws,
  // as it runs in tear-downs. Afterwards its files can be removed.
  void Terminate() noexcept;

 private:
  ChildProcess() = default;
  // `program` null: the system takes the program from the command line.
  void Start(const wchar_t* program, const std::wstring& commandLine,
             const std::wstring& workingFolder, const std::source_location& where);

  platform::win32::UniqueHandle process_;
  DWORD id_ = 0;
};

}  // namespace kelvora::test_support
