#pragma once

// Programs started by a test, owned through their process handle.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/wait.h"

namespace kelvora::e2e {

// A started program. Move-only owner of its process handle. A program still running when
// its owner goes away is ended then, so that a failed test never leaves one behind to hold
// files or windows that the next test would see.
class Process {
 public:
  // Starts `program` with `arguments` (quoted as the C runtime parses them) in
  // `workingFolder` (empty: the test's own). Throws DriverError when it cannot start.
  static Process Start(const std::filesystem::path& program,
                       const std::vector<std::wstring>& arguments = {},
                       const std::filesystem::path& workingFolder = {});

  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return handle_; }

  bool IsRunning() const;

  // Waits up to `timeout` for the program to end: its exit code, or nothing while it runs on.
  std::optional<DWORD> WaitForExit(Duration timeout) const;

  // Ends the program, if it still runs, and waits (briefly) until it has ended; never throws,
  // as it runs in tear-downs. Afterwards its files can be removed.
  void Terminate() noexcept;

 private:
  Process(HANDLE handle, DWORD id) : handle_(handle), id_(id) {}
  void Close() noexcept;

  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

// The command line that passes `arguments` unchanged to a program's argv (the quoting rules
// of the C runtime: quotes around blanks, backslashes doubled only before a quote).
std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::wstring>& arguments);

// Whether a process whose executable file is named `executableName` (no folder; letters
// compared without regard to case) is in the system's process list right now, as a program
// that looks for running processes would see it.
bool IsProcessListed(std::wstring_view executableName);

}  // namespace kelvora::e2e
