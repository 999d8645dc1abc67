/*
 * Starts programs from whole command lines, follows them to their end under a deadline, notes the
 * windows they show and parses the logs they leave. A CommandRun owns its process from
 * construction on; FollowToEnd polls a group of them and ends the stragglers, and RunToEnd and
 * InstallQuietly build on that to give one exit code or nothing. WindowWatch keeps its list of
 * seen windows from look to look, so one object has to serve a whole run. ReadRunLog works on a
 * file alone, apart from any process.
 */
#include "unattended_run.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <sstream>
#include <thread>

#include "setup_run.h"
#include "support/files.h"
#include "support/wait_limit.h"

namespace kelvora::e2e {
namespace {

// An exit code of its own marks a program the test ended.
constexpr UINT kTerminatedExitCode = 0xDEAD;

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The strict first call both measures and validates, so the second needs no error flag. Bytes
  // that fail are widened one by one behind a prefix that does not start with "[", which makes
  // WithoutTime refuse the line.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return L"(not UTF-8) " + std::wstring(utf8.begin(), utf8.end());
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// The text of a line without its time: "[" blanks, digits, " ms] ", then the text.
std::optional<std::wstring> WithoutTime(const std::wstring& line) {
  if (!line.starts_with(L'[')) return std::nullopt;
  std::size_t at = 1;
  while (at < line.size() && line[at] == L' ') ++at;
  const std::size_t digits = at;
  while (at < line.size() && std::iswdigit(line[at])) ++at;
  if (at == digits) return std::nullopt;
  constexpr std::wstring_view kEnd = L" ms] ";
  // For "[   12 ms] Done" the digits start at 4 and end at 6, the ending matches there, and the
  // text starts at 11. A line that stops right after its digits compares unequal and is refused
  // too.
  if (line.compare(at, kEnd.size(), kEnd) != 0) return std::nullopt;
  return line.substr(at + kEnd.size());
}

}  // namespace

CommandRun::CommandRun(std::wstring commandLine, const std::wstring& workingFolder)
    : commandLine_(std::move(commandLine)) {
  // CreateProcessW may write into the command line: a buffer of its own.
  std::wstring buffer = commandLine_;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
    ThrowLastError("cannot start " + Utf8(commandLine_));
  }
  // Only the process handle is kept: it lets the exit code be read after the program has ended.
  CloseHandle(info.hThread);
  process_.Reset(info.hProcess);
  id_ = info.dwProcessId;
}

CommandRun::~CommandRun() { Terminate(); }

bool CommandRun::IsRunning() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> CommandRun::ExitCode() const {
  // The wait decides whether the program ended, because GetExitCodeProcess alone reports 259 for a
  // running process, which a program could also return itself.
  if (!process_ || WaitForSingleObject(process_.Get(), 0) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.Get(), &code)) return std::nullopt;
  return code;
}

void CommandRun::Terminate() noexcept {
  if (!IsRunning()) return;
  TerminateProcess(process_.Get(), kTerminatedExitCode);
  // TerminateProcess only starts the ending, so the wait gives the process time to be gone before
  // the caller goes on.
  WaitForSingleObject(process_.Get(), test_support::kWaitLimitMs);
}

std::string Described(const SeenWindow& window) {
  std::ostringstream text;
  text << Utf8(window.program) << " (process " << window.processId << "): class \""
       << Escaped(window.className) << "\", caption \"" << Escaped(window.caption) << "\", at "
       << window.rect.left << "," << window.rect.top << " size "
       << window.rect.right - window.rect.left << "x" << window.rect.bottom - window.rect.top;
  if (!window.firstControlText.empty()) {
    text << ", showing \"" << Escaped(window.firstControlText) << "\"";
  }
  return text.str();
}

std::string Described(const std::vector<SeenWindow>& windows) {
  if (windows.empty()) return "no window";
  std::string text;
  for (const SeenWindow& window : windows) text += "\n  " + Described(window);
  return text;
}

std::vector<Window> WindowWatch::Look(DWORD processId, std::wstring_view program) {
  std::vector<Window> shown = TopLevelWindows(processId);
  for (const Window& window : shown) {
    // The process id is compared along with the handle, since the system may give a closed
    // window's handle to another process.
    const bool known = std::any_of(seen_.begin(), seen_.end(), [&](const SeenWindow& seen) {
      return seen.handle == window.Handle() && seen.processId == processId;
    });
    if (known) continue;
    SeenWindow seen{.program = std::wstring(program),
                    .processId = processId,
                    .handle = window.Handle(),
                    .className = window.ClassName(),
                    .caption = window.Text(),
                    .rect = window.ScreenRect()};
    if (seen.className == kDialogClass) seen.firstControlText = ReadMessageBox(window).text;
    // A window that went while it was read cannot be told; if it comes back, a later look
    // notes it.
    if (!window.Exists()) continue;
    seen_.push_back(std::move(seen));
  }
  return shown;
}

void WindowWatch::LookAtEvery(std::wstring_view program) {
  for (const DWORD id : ListedProcessIds(program)) Look(id, program);
}

bool FollowToEnd(const std::vector<CommandRun*>& runs, const std::function<void()>& onPoll,
                 Duration deadline) {
  const bool ended = WaitUntil(
      [&] {
        // Polling comes before the check, so the pass that finds every run ended has looked once
        // more.
        if (onPoll) onPoll();
        return std::none_of(runs.begin(), runs.end(),
                            [](const CommandRun* run) { return run->IsRunning(); });
      },
      deadline, kPollInterval);
  for (CommandRun* run : runs) run->Terminate();
  return ended;
}

std::optional<DWORD> RunToEnd(const std::wstring& commandLine, const std::wstring& folder) {
  CommandRun run(commandLine, folder);
  // A run ended at the deadline would yield kTerminatedExitCode, so the answer is checked before
  // the exit code is read.
  if (!FollowToEnd(
          {&run}, [] {}, kUnattendedRunDeadline))
    return std::nullopt;
  return run.ExitCode();
}

std::optional<DWORD> InstallQuietly(const PayloadCopy& payload) {
  return RunToEnd(L"\"" + payload.SetupExe() + L"\" /VERYSILENT /SUPPRESSMSGBOXES /LANG=en",
                  payload.Folder());
}

std::optional<RunLog> ReadRunLog(const std::wstring& file) {
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) return std::nullopt;
  RunLog log{.raw = *bytes};
  std::istringstream lines(*bytes);
  for (std::string line; std::getline(lines, line);) {
    // getline splits at LF only, which leaves the CR of a CR LF ending on the line. An empty line
    // has no time and counts as malformed.
    if (line.ends_with('\r')) line.pop_back();
    const std::optional<std::wstring> text = WithoutTime(WideFromUtf8(line));
    if (text) {
      log.texts.push_back(*text);
    } else {
      log.malformed.push_back(line);
    }
  }
  return log;
}

std::wstring MessageBoxLine(std::wstring_view caption, std::wstring_view text) {
  std::wstring line = L"Message box \"" + std::wstring(caption) + L"\": ";
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == L'\r' || text[at] == L'\n') {
      // Skipping the LF of a pair makes CR LF one break: "A", CR LF, "B", LF, LF, "C" becomes "A |
      // B |  | C".
      if (text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') ++at;
      line += L" | ";
    } else {
      line += text[at];
    }
  }
  return line;
}

std::wstring TodayAsInstallDate() {
  SYSTEMTIME now = {};
  // Local time, not UTC: near midnight the two can name different days.
  GetLocalTime(&now);
  wchar_t text[16] = {};
  swprintf(text, std::size(text), L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

}  // namespace kelvora::e2e
