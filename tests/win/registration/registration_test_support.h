#pragma once

// What the registration tests share: the fixtures' class key, what the fixture DLLs record,
// the shell's error boxes, and programs left running on purpose.
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvora::wintest {

// The class the test server registers (see test_server.cpp).
inline constexpr wchar_t kTestClassKey[] =
    L"Software\\Classes\\CLSID\\{6b1d4c2e-8f3a-4a57-b0e9-2d71c5f83a46}";

// The test server's in-process server path as registered; nothing while the class is not.
std::optional<std::wstring> RegisteredServerPath();
void RemoveTestClass();

// The executable names that loaded the fixture DLL at `dllPath`, in order (its ".loads").
std::vector<std::wstring> ProgramsThatLoaded(const std::wstring& dllPath);

// This test program's own executable name ("registration_tests.exe").
std::wstring OwnProgramName();

// While it lives, answers OK to every box (dialog window) that this thread shows, from a
// thread of its own, and keeps each box's text: a box the shell shows would otherwise wait for
// a user and hang the test.
class BoxAnswerer {
 public:
  BoxAnswerer();
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // The texts of the boxes answered so far; read after the call that showed them returned.
  std::vector<std::wstring> Texts() const;

 private:
  DWORD thread_;
  std::atomic<bool> stop_{false};
  std::vector<std::wstring> texts_;
  std::thread answerer_;
};

// Whether a process with that executable name runs now.
bool IsRunning(const std::wstring& executableName);
// Ends every process with that executable name and waits (bounded) until each has ended.
void EndProcessesNamed(const std::wstring& executableName);

}  // namespace kelvora::wintest
