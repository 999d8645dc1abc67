#pragma once

// What the platform tests share: a private temporary folder, files written byte for byte,
// child processes that never outlive a test, and the folder of the test program, where the
// build puts the helper programs and unrar.dll.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/win32/scoped_handles.h"

namespace kelvora::wintest {

using platform::win32::UniqueHandle;

// The folder holding the running test program, with a trailing backslash.
std::wstring ProgramFolder();

// A new empty folder under the system's temporary folder (GetTempPathW), removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing backslash.
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(std::wstring_view name) const { return path_ + std::wstring(name); }

 private:
  std::wstring path_;
};

// Writes the bytes as they are (no newline translation, no byte-order mark added).
void WriteBytes(const std::wstring& path, std::string_view bytes,
                std::source_location where = std::source_location::current());
// Copies a file of the test program's folder to `target`.
void CopyFromProgramFolder(std::wstring_view name, const std::wstring& target,
                           std::source_location where = std::source_location::current());

// A process started by a test; ended by force when the object goes while it still runs.
class ChildProcess {
 public:
  // Starts `exe` with the arguments as they are; a failed start is a test failure and leaves
  // the object without a process.
  ChildProcess(const std::wstring& exe, std::wstring_view arguments,
               std::source_location where = std::source_location::current());
  ~ChildProcess();
  ChildProcess(ChildProcess&&) = default;
  ChildProcess& operator=(ChildProcess&&) = default;

  bool Started() const { return process_.Valid(); }
  HANDLE Handle() const { return process_.Get(); }
  DWORD Id() const { return id_; }
  // Waits for the end (bounded so that a hung child fails the test instead of hanging it)
  // and answers the exit code; nothing when it did not end.
  std::optional<DWORD> WaitForExit();
  void Kill();

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
};

// A named event of this test run: a unique name, created non-signalled with manual reset.
class NamedEvent {
 public:
  NamedEvent();
  const std::wstring& Name() const { return name_; }
  HANDLE Handle() const { return event_.Get(); }
  void Signal() { SetEvent(event_.Get()); }

 private:
  std::wstring name_;
  UniqueHandle event_;
};

// A unique token for names of this test run (folders, events).
std::wstring UniqueToken();

// Upper bound for any wait on another process: long enough never to be reached by a healthy
// run, short enough that a broken one fails instead of hanging the test run.
inline constexpr DWORD kWaitLimitMs = 30'000;

}  // namespace kelvora::wintest
