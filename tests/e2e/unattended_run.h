#pragma once

// Unattended runs of setup.exe and UnInst.exe as a deployment tool makes them: a program started
// from a command line given whole (the switches exactly as an administrator types them), followed
// to its end while every window it shows is noted, and its log read back.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "platform/win32/scoped_handles.h"
#include "sample_payload.h"

namespace kelvora::e2e {

// A program started from `commandLine` as it is (CreateProcessW without an application name: the
// program's path is the line's first word, quoted when it holds blanks), in `workingFolder`.
// Move-only owner of the process; a program still running when its owner goes is ended then.
class CommandRun {
 public:
  // Throws DriverError when the program cannot start.
  CommandRun(std::wstring commandLine, const std::wstring& workingFolder);
  CommandRun(CommandRun&&) noexcept = default;
  CommandRun& operator=(CommandRun&&) = delete;
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;
  ~CommandRun();

  DWORD Id() const { return id_; }
  const std::wstring& CommandLine() const { return commandLine_; }
  bool IsRunning() const;
  // Its exit code once it has ended; nothing while it runs.
  std::optional<DWORD> ExitCode() const;
  // Ends the program if it still runs (bounded wait). Never throws.
  void Terminate() noexcept;

 private:
  std::wstring commandLine_;
  platform::win32::UniqueHandle process_;
  DWORD id_ = 0;
};

// A top-level window a watched program showed, as it was the first time it was seen shown.
struct SeenWindow {
  std::wstring program;  // the executable's name, as the test knows it
  DWORD processId = 0;
  HWND handle = nullptr;
  std::wstring className;
  std::wstring caption;
  RECT rect = {};
  std::wstring firstControlText = {};  // the text of its first control with text (a box's message)
};
std::string Described(const SeenWindow& window);
std::string Described(const std::vector<SeenWindow>& windows);

// Every shown top-level window of the processes it is asked to look at, each noted once.
class WindowWatch {
 public:
  // Notes the shown top-level windows of process `processId`; answers them all (seen before or
  // not).
  std::vector<Window> Look(DWORD processId, std::wstring_view program);
  // Looks at every listed process named `program` (a program the watched one started).
  void LookAtEvery(std::wstring_view program);
  const std::vector<SeenWindow>& Seen() const { return seen_; }

 private:
  std::vector<SeenWindow> seen_;
};

// Follows `runs` until every one has ended or `deadline` has passed, calling `onPoll` every
// 50 ms (and once more after the end), so that no window the programs show escapes it for long.
// Answers whether all ended; the ones still running at the deadline are ended.
bool FollowToEnd(const std::vector<CommandRun*>& runs, const std::function<void()>& onPoll,
                 Duration deadline);

// How long a whole unattended installation or removal of the sample may take.
inline constexpr Duration kUnattendedRunDeadline{180'000};

// Runs `commandLine` in `folder` as a deployment tool does, to its end: its exit code, or
// nothing when it had to be ended at kUnattendedRunDeadline.
std::optional<DWORD> RunToEnd(const std::wstring& commandLine, const std::wstring& folder);

// setup.exe of `payload` with /VERYSILENT /SUPPRESSMSGBOXES /LANG=en, to its end.
std::optional<DWORD> InstallQuietly(const PayloadCopy& payload);

// The log a run wrote with /LOG=: one event a line, "[<ms> ms] <text>".
struct RunLog {
  std::vector<std::wstring> texts = {};     // each line's text, without its time
  std::vector<std::string> malformed = {};  // lines not of that form, as they are
  std::string raw = {};                     // the whole file, for a failure's message
};
// Nothing when the file cannot be read.
std::optional<RunLog> ReadRunLog(const std::wstring& file);

// The log's line for a message box the interactive run would have shown: `Message box
// "<caption>": <text>`, every line break of the text (CR LF, or CR or LF alone) written " | ".
std::wstring MessageBoxLine(std::wstring_view caption, std::wstring_view text);

// The date of today on this machine as the registry's install dates write it: "YYYYMMDD".
std::wstring TodayAsInstallDate();

}  // namespace kelvora::e2e
