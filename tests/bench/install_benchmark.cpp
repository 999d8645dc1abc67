// Figures for a whole installation (a benchmark, not a test). tools/bench-install.sh runs it
// in the roles below, one run at a time, and reads the lines "RESULT <role> key=value ..." it
// prints:
//
//   install_benchmark.exe wizard PAYLOAD_FOLDER LOG_FILE
//       setup.exe started from PAYLOAD_FOLDER with /LOG=LOG_FILE and led through the wizard in
//       English as a user clicks through it. After Next on the options page nothing watches
//       the window: the driver looks at the log file every 500 ms for the line that ends the
//       installation, then reads setup's peak working set and presses Exit on the finish page.
//   install_benchmark.exe unattended PAYLOAD_FOLDER LOG_FILE
//       setup.exe /VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=LOG_FILE, started and waited for
//       (one wait on the process, no looks meanwhile).
//       Both print the installation's steps as setup's own log times them (setup_log_steps.h)
//       and what the installation folder then holds. The script gives every such run a fresh
//       prefix, so setup makes its folder anew each time.
//   install_benchmark.exe bare PAYLOAD_FOLDER PASSWORD WORK_FOLDER RUN
//       the bare library loop over the payload's three archives, in a process of its own
//       (the role below), into WORK_FOLDER\bare-RUN, made anew and empty before it.
//   install_benchmark.exe bare-loop PAYLOAD_FOLDER PASSWORD DESTINATION RESULT_FILE
//       that process: CompMod.pak into DESTINATION\System\, KCore.pak and KData.pak into
//       DESTINATION, with the unrar.dll beside this program; its time and its own peak working
//       set go to RESULT_FILE.
//   install_benchmark.exe peer INSTALLER WORK_FOLDER RUN
//       the peer installer run silently (/S /D=...) into WORK_FOLDER\peer-RUN, made anew and
//       empty before it; timed from its start to its end.
//
// Each run's folder is removed afterwards, outside the timing. Peak working sets are the
// system's own figure (GetProcessMemoryInfo, a high-water mark): setup's read at its finish
// page, the bare loop's read by the loop itself before it ends. An ended process no longer
// tells it under Wine, so the peer's is read from outside every 10 ms while it runs, in its
// untimed run 0 only (as is the bare loop's, which checks the two readings against each other);
// a timed run is only waited for.
#include <windows.h>
// After <windows.h>, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bare_unrar_loop.h"
#include "driver/driver.h"
#include "installation_walk.h"
#include "platform/utf.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "setup_log_steps.h"
#include "setup_windows.h"

namespace kelvora::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace wz = e2e::wizard;

// The longest any one installation or loop may take before the benchmark gives up on it.
constexpr std::chrono::minutes kRunLimit{10};
constexpr DWORD kRunLimitMs =
    static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(kRunLimit).count());
// How often the wizard's driver looks at setup's log for the installation's end: rarely, as
// the figures come from the log itself and every look costs the machine's two cores a little.
constexpr DWORD kLogLookMs = 500;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Seconds(std::int64_t milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

std::string Narrow(const std::wstring& text) {
  return platform::win32::ToAnsi(platform::win32::FromWide(text));
}

std::wstring WideFromUtf8(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return {wide.begin(), wide.end()};
}

std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder.push_back(L'\\');
  return folder;
}

std::uint64_t PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct FolderContents {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

FolderContents Contents(const std::wstring& folder) {
  FolderContents contents;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    ++contents.files;
    contents.bytes += entry.file_size(error);
  }
  return contents;
}

// The folder, made anew and empty.
void FreshFolder(const std::wstring& folder) {
  test_support::RemoveFolderTree(folder);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    throw e2e::DriverError("cannot make " + Narrow(folder), 0);
  }
}

// A started process followed to its end: its time from `started`, its exit code and, when
// asked for, the highest peak working set read from outside every 10 ms while it ran.
// Otherwise it is only waited for.
struct Watched {
  double seconds = 0;
  std::uint64_t peak = 0;
  DWORD exitCode = 0;
};

Watched WaitToEnd(const e2e::ChildProcess& process, Clock::time_point started, bool readPeak) {
  Watched watched;
  if (readPeak) {
    for (;;) {
      if (WaitForSingleObject(process.Handle(), 10) == WAIT_OBJECT_0) break;
      watched.peak = std::max(watched.peak, PeakWorkingSet(process.Handle()));
      if (Clock::now() - started > kRunLimit) throw e2e::DriverError("a run did not end", 0);
    }
  } else if (WaitForSingleObject(process.Handle(), kRunLimitMs) != WAIT_OBJECT_0) {
    throw e2e::DriverError("a run did not end", 0);
  }
  watched.seconds = Seconds(Clock::now() - started);
  GetExitCodeProcess(process.Handle(), &watched.exitCode);
  return watched;
}

// ---- setup.exe, through the wizard and unattended.

// The log as far as setup has written it; setup keeps the file open for writing meanwhile.
std::string ReadLog(const std::wstring& file) {
  const platform::win32::UniqueFileHandle handle(
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!handle) return bytes;
  char buffer[65536];
  for (DWORD read = 0; ReadFile(handle.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0;) {
    bytes.append(buffer, read);
  }
  return bytes;
}

// The installation's steps from a run's log; throws DriverError with the log when the
// installation did not run through.
SetupLogSteps StepsOf(const std::wstring& logFile) {
  const std::string log = ReadLog(logFile);
  SetupLogSteps steps = ReadSetupLog(log);
  if (steps.trouble) throw e2e::DriverError("setup logged: " + *steps.trouble + "\n" + log, 0);
  if (!steps.complete) {
    throw e2e::DriverError("setup's log does not hold a whole installation:\n" + log, 0);
  }
  return steps;
}

// One "RESULT setup" line: the steps in seconds, then `extra` (" key=value" each).
void PrintSetupResult(const char* mode, const SetupLogSteps& steps, const std::string& extra) {
  const FolderContents installed = Contents(WideFromUtf8(steps.installDir));
  std::printf(
      "RESULT setup mode=%s seconds=%.3f net=%.3f fixed=%.3f capture=%.3f compmod=%.3f "
      "compmod_own=%.3f registrations=%.3f copies=%.3f kcore=%.3f kcore_own=%.3f "
      "kdata=%.3f kdata_own=%.3f records=%.3f flist=%.3f payload_recorded=%d "
      "payload_check=%.3f files=%" PRIu64 " bytes=%" PRIu64 "%s\n",
      mode, Seconds(steps.total), Seconds(steps.WithoutFixedWaits()), Seconds(steps.FixedWaits()),
      Seconds(steps.capture), Seconds(steps.compMod), Seconds(steps.compModOwn),
      Seconds(steps.registrations), Seconds(steps.copies), Seconds(steps.kCore),
      Seconds(steps.kCoreOwn), Seconds(steps.kData), Seconds(steps.kDataOwn),
      Seconds(steps.linksAndRecords), Seconds(steps.filesList), steps.payloadRecorded ? 1 : 0,
      Seconds(steps.payloadCheck), installed.files, installed.bytes, extra.c_str());
  std::printf("setup (%s): %" PRIu64
              " files, %.1f MB into %s; by its log %.3f s, %.3f s "
              "without the fixed waits\n",
              mode, installed.files, static_cast<double>(installed.bytes) / 1e6,
              steps.installDir.c_str(), Seconds(steps.total), Seconds(steps.WithoutFixedWaits()));
}

int RunSetupWizard(const std::wstring& payload, const std::wstring& logFile) {
  e2e::SetWineUnmanagedWindows(L"setup.exe");
  e2e::ChildProcess setup(payload + L"setup.exe", {L"/LOG=" + logFile}, payload);
  const e2e::Window wizard = e2e::OpenWizard(setup, e2e::Language::kEnglish);
  if (e2e::NextFromWelcome(setup, wizard)) {
    throw e2e::DriverError("a box came after the welcome page: not a fresh prefix", 0);
  }
  e2e::AcceptLicence(wizard);

  // Next on the options page; from here until the log's last line of the installation nothing
  // looks at setup's windows or at the system's process list.
  e2e::PressButton(e2e::ControlOf(wizard, wz::kNextBtn));
  const auto deadline = Clock::now() + kRunLimit;
  for (;;) {
    const bool ended = WaitForSingleObject(setup.Handle(), kLogLookMs) == WAIT_OBJECT_0;
    const SetupLogSteps sofar = ReadSetupLog(ReadLog(logFile));
    if (sofar.finished || sofar.trouble || ended) break;
    if (Clock::now() > deadline) throw e2e::DriverError("the installation came to no end", 0);
  }
  const std::uint64_t peak = PeakWorkingSet(setup.Handle());
  const SetupLogSteps steps = StepsOf(logFile);
  if (!e2e::WaitUntil([&] { return e2e::ShowsFinishPage(wizard); }, e2e::kStepDeadline)) {
    throw e2e::DriverError("no finish page after the installation's end", 0);
  }
  char extra[64] = {};
  std::snprintf(extra, sizeof extra, " peak=%" PRIu64, peak);
  PrintSetupResult("wizard", steps, extra);
  std::printf("setup (wizard): peak working set %.1f MiB at the finish page\n", Megabytes(peak));

  // Out through Exit, starting nothing. Setup that stays is ended with the benchmark; the
  // figures stand, but the run is not the complete one a user has.
  e2e::SetChecked(wizard, wz::kEndRunChk, false);
  e2e::PressButton(e2e::ControlOf(wizard, wz::kExitBtn));
  if (setup.WaitForExit(e2e::kStepDeadline) != std::optional<DWORD>(0)) {
    std::printf("setup: WARNING: Exit on the finish page did not end setup with exit code 0\n");
  }
  return 0;
}

int RunSetupUnattended(const std::wstring& payload, const std::wstring& logFile) {
  e2e::SetWineUnmanagedWindows(L"setup.exe");
  const auto started = Clock::now();
  const e2e::ChildProcess setup(
      payload + L"setup.exe",
      {L"/VERYSILENT", L"/SUPPRESSMSGBOXES", L"/LANG=en", L"/LOG=" + logFile}, payload);
  const Watched watched = WaitToEnd(setup, started, false);
  const SetupLogSteps steps = StepsOf(logFile);
  if (watched.exitCode != 0 || steps.exitCode != 0) {
    throw e2e::DriverError("setup ended with exit code " + std::to_string(watched.exitCode), 0);
  }
  char extra[96] = {};
  std::snprintf(extra, sizeof extra, " process_seconds=%.3f exit_at=%.3f", watched.seconds,
                Seconds(steps.exitAt));
  PrintSetupResult("unattended", steps, extra);
  return 0;
}

// ---- The bare loop, in a process of its own.

int RunBare(const std::wstring& payload, const std::string& password,
            const std::wstring& destination, const std::wstring& resultFile) {
  const auto library = platform::win32::UnrarLibrary::Load(u"unrar.dll");
  if (!library) {
    std::fprintf(stderr, "unrar.dll cannot be loaded from the program's folder\n");
    return 1;
  }
  struct Step {
    const wchar_t* archive;
    const wchar_t* into;
  };
  BareCounts total;
  const auto started = Clock::now();
  for (const Step step :
       {Step{L"CompMod.pak", L"System\\"}, Step{L"KCore.pak", L""}, Step{L"KData.pak", L""}}) {
    const BareCounts counts = BareListAndExtract(
        library->Functions(), Narrow(payload + step.archive), destination + step.into, password);
    total.entries += counts.entries;
    total.bytes += counts.bytes;
    total.ok = total.ok && counts.ok;
  }
  const double seconds = Seconds(Clock::now() - started);
  char line[160] = {};
  std::snprintf(line, sizeof line, "seconds=%.3f peak=%" PRIu64 " entries=%d ok=%d\n", seconds,
                PeakWorkingSet(GetCurrentProcess()), total.entries, total.ok ? 1 : 0);
  test_support::WriteBytes(resultFile, line);
  return total.ok ? 0 : 1;
}

// "key=value key=value" as a map.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    const auto equals = word.find('=');
    if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return fields;
}

// Run 0 is the untimed one: only there is a process's memory read from outside.
int RunBareOnce(const std::wstring& payload, const std::wstring& password, const std::wstring& work,
                int run) {
  const std::wstring folder = work + L"bare-" + std::to_wstring(run) + L"\\";
  const std::wstring resultFile = work + L"bare-result.txt";
  CreateDirectoryW(work.c_str(), nullptr);
  FreshFolder(folder);
  DeleteFileW(resultFile.c_str());
  const auto started = Clock::now();
  const e2e::ChildProcess bare(test_support::ProgramFolder() + L"install_benchmark.exe",
                               {L"bare-loop", payload, password, folder, resultFile});
  const Watched watched = WaitToEnd(bare, started, run == 0);
  const std::optional<std::string> result = test_support::ReadBytes(resultFile);
  if (watched.exitCode != 0 || !result) throw e2e::DriverError("the bare loop failed", 0);
  auto fields = Fields(*result);
  const FolderContents written = Contents(folder);
  std::printf("RESULT bare run=%d seconds=%s process_seconds=%.3f peak=%s files=%" PRIu64
              " bytes=%" PRIu64,
              run, fields["seconds"].c_str(), watched.seconds, fields["peak"].c_str(),
              written.files, written.bytes);
  if (run == 0) std::printf(" peak_outside=%" PRIu64, watched.peak);
  std::printf("\n");
  test_support::RemoveFolderTree(folder);
  return 0;
}

int RunPeerOnce(const std::wstring& installer, const std::wstring& work, int run) {
  // The installer takes its folder as its last argument, unquoted and without a trailing
  // backslash.
  const std::wstring folder = work + L"peer-" + std::to_wstring(run);
  CreateDirectoryW(work.c_str(), nullptr);
  FreshFolder(folder);
  const auto started = Clock::now();
  const e2e::ChildProcess peer(installer, {L"/S", L"/D=" + folder});
  const Watched watched = WaitToEnd(peer, started, run == 0);
  if (watched.exitCode != 0) throw e2e::DriverError("the peer installer failed", 0);
  const FolderContents written = Contents(folder);
  std::printf("RESULT peer run=%d seconds=%.3f files=%" PRIu64 " bytes=%" PRIu64, run,
              watched.seconds, written.files, written.bytes);
  if (run == 0) std::printf(" peak=%" PRIu64, watched.peak);
  std::printf("\n");
  test_support::RemoveFolderTree(folder);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: install_benchmark wizard PAYLOAD_FOLDER LOG_FILE\n"
               "       install_benchmark unattended PAYLOAD_FOLDER LOG_FILE\n"
               "       install_benchmark bare PAYLOAD_FOLDER PASSWORD WORK_FOLDER RUN\n"
               "       install_benchmark bare-loop PAYLOAD_FOLDER PASSWORD DESTINATION "
               "RESULT_FILE\n"
               "       install_benchmark peer INSTALLER WORK_FOLDER RUN\n");
  return 2;
}

int Run(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Usage();
  const std::wstring& role = args[1];
  if (role == L"wizard" && args.size() == 4) return RunSetupWizard(WithBackslash(args[2]), args[3]);
  if (role == L"unattended" && args.size() == 4) {
    return RunSetupUnattended(WithBackslash(args[2]), args[3]);
  }
  if (role == L"bare" && args.size() == 6) {
    return RunBareOnce(WithBackslash(args[2]), args[3], WithBackslash(args[4]),
                       _wtoi(args[5].c_str()));
  }
  if (role == L"bare-loop" && args.size() == 6) {
    return RunBare(WithBackslash(args[2]), Narrow(args[3]), WithBackslash(args[4]), args[5]);
  }
  if (role == L"peer" && args.size() == 5) {
    return RunPeerOnce(args[2], WithBackslash(args[3]), _wtoi(args[4].c_str()));
  }
  return Usage();
}

}  // namespace
}  // namespace kelvora::bench

int wmain(int argc, wchar_t** argv) {
  try {
    const int status = kelvora::bench::Run(std::vector<std::wstring>(argv, argv + argc));
    std::fflush(stdout);
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "install_benchmark: %s\n", error.what());
  }
  return 1;
}
