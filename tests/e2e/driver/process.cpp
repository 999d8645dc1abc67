/*
 * Starts programs and keeps each one's process handle in a Process, which ends the program when it
 * is destroyed or assigned over. Start builds the command line through CommandLine and
 * AppendQuoted; the waiting and ending methods then work on the handle alone. A moved-from Process
 * holds a null handle and reads as not running. IsProcessListed is separate: it searches a
 * snapshot of all processes by name.
 */
#include "driver/process.h"

#include <tlhelp32.h>

#include <utility>

#include "driver/driver_error.h"

namespace kelvora::e2e {
namespace {

// How long Terminate waits for the system to finish ending a program.
constexpr DWORD kTerminateWaitMs = 10'000;

void AppendQuoted(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      // Backslashes are only counted here, because how many to write depends on what follows: one
      // before a letter stays one, one before a quote becomes three.
      ++backslashes;
      continue;
    }
    // Backslashes count double only right before a quote, the escaped one or the closing one.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

class Snapshot {
 public:
  Snapshot() : handle_(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {}
  ~Snapshot() {
    // CreateToolhelp32Snapshot reports failure as INVALID_HANDLE_VALUE, not null.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::wstring>& arguments) {
  std::wstring line;
  AppendQuoted(line, program.wstring());
  for (const std::wstring& argument : arguments) {
    line += L' ';
    AppendQuoted(line, argument);
  }
  return line;
}

Process Process::Start(const std::filesystem::path& program,
                       const std::vector<std::wstring>& arguments,
                       const std::filesystem::path& workingFolder) {
  // CreateProcessW may write into the command line buffer, so it gets a modifiable string.
  std::wstring commandLine = CommandLine(program, arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const std::wstring folder = workingFolder.wstring();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    ThrowLastError("cannot start " + Utf8(program.wstring()));
  }
  // The caller owns both returned handles. The thread's is not needed; the process's passes to the
  // Process.
  CloseHandle(info.hThread);
  return Process(info.hProcess, info.dwProcessId);
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Ends the program held so far, before its handle is overwritten.
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Process::~Process() { Close(); }

void Process::Close() noexcept {
  if (handle_ == nullptr) return;
  // Has to come before CloseHandle, since Terminate works through the handle.
  Terminate();
  CloseHandle(handle_);
  handle_ = nullptr;
}

bool Process::IsRunning() const {
  // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended yet.
  return handle_ != nullptr && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(Duration timeout) const {
  if (handle_ == nullptr) return std::nullopt;
  if (WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  // Read only once the handle is signalled, so the code is final and cannot be the placeholder
  // reported for a running process.
  if (!GetExitCodeProcess(handle_, &code)) return std::nullopt;
  return code;
}

void Process::Terminate() noexcept {
  if (!IsRunning()) return;
  // An exit code of its own marks a program ended by the driver in any later report.
  TerminateProcess(handle_, 0xDEAD);
  // TerminateProcess only starts the ending; this bounded wait lets it finish.
  WaitForSingleObject(handle_, kTerminateWaitMs);
}

bool IsProcessListed(std::wstring_view executableName) {
  const Snapshot snapshot;
  if (snapshot.Get() == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (CompareStringOrdinal(entry.szExeFile, -1, executableName.data(),
                             static_cast<int>(executableName.size()), TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

}  // namespace kelvora::e2e
