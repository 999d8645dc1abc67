// Figures for a whole installation (a benchmark, not a test). tools/bench-install.sh runs it
// in the roles below, one run at a time, and reads the lines "RESULT <role> key=value ..." it
// prints:
//
//   install_benchmark.exe setup PAYLOAD_FOLDER
//       setup.exe started from PAYLOAD_FOLDER and led through the wizard in English as a user
//       clicks through it; the time from Next on the options page to the finish page (and how
//       long of it a registration tool ran), setup's peak working set at that moment, and what
//       the installation folder then holds. The script gives every such run a fresh prefix, so
//       setup makes its folder anew each time.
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
// system's own figure (GetProcessMemoryInfo): read from outside every 10 ms while a process
// runs, as an ended process no longer tells it under Wine; the bare loop reports its own as
// well, which checks the outside reading.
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
#include <thread>
#include <vector>

#include "bare_unrar_loop.h"
#include "driver/driver.h"
#include "installation_walk.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/wide_text.h"
#include "setup_windows.h"

namespace kelvora::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace wz = e2e::wizard;

// The longest any one installation or loop may take before the benchmark gives up on it.
constexpr std::chrono::minutes kRunLimit{10};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Narrow(const std::wstring& text) {
  return platform::win32::ToAnsi(platform::win32::FromWide(text));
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

// A started process followed to its end: its time from `started`, its exit code and the
// highest peak working set read while it ran.
struct Watched {
  double seconds = 0;
  std::uint64_t peak = 0;
  DWORD exitCode = 0;
};

Watched WatchToEnd(const e2e::ChildProcess& process, Clock::time_point started) {
  Watched watched;
  for (;;) {
    if (WaitForSingleObject(process.Handle(), 10) == WAIT_OBJECT_0) break;
    watched.peak = std::max(watched.peak, PeakWorkingSet(process.Handle()));
    if (Clock::now() - started > kRunLimit) throw e2e::DriverError("a run did not end", 0);
  }
  watched.seconds = Seconds(Clock::now() - started);
  GetExitCodeProcess(process.Handle(), &watched.exitCode);
  return watched;
}

// ---- setup.exe led through the wizard.

// How long a registration tool ("regsvr32.exe", which setup starts for each server and waits
// for) is seen in the system's process list, looked at every 5 ms until the watch goes.
class RegistrationWatch {
 public:
  RegistrationWatch()
      : thread_([this](const std::stop_token& stop) {
          auto last = Clock::now();
          while (!stop.stop_requested()) {
            const bool running = e2e::IsProcessListed(L"regsvr32.exe");
            const auto now = Clock::now();
            if (running) seen_ += now - last;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}

  // The time seen so far; ends the watch.
  double Stop() {
    thread_.request_stop();
    thread_.join();
    return Seconds(seen_);
  }

 private:
  Clock::duration seen_{};
  std::jthread thread_;
};

int RunSetup(const std::wstring& payload) {
  e2e::SetWineUnmanagedWindows(L"setup.exe");
  e2e::ChildProcess setup(payload + L"setup.exe", {}, payload);
  const e2e::Window wizard = e2e::OpenWizard(setup, e2e::Language::kEnglish);
  if (e2e::NextFromWelcome(setup, wizard)) {
    throw e2e::DriverError("a box came after the welcome page: not a fresh prefix", 0);
  }
  e2e::AcceptLicence(wizard);
  const std::wstring installDir = WithBackslash(e2e::ControlOf(wizard, wz::kSetupPath).SentText());

  RegistrationWatch registration;
  const e2e::InstallationRun run = e2e::RunInstallation(setup, wizard);
  const std::uint64_t peak = PeakWorkingSet(setup.Handle());
  const double registering = registration.Stop();
  if (run.end != e2e::InstallationEnd::kFinishPage) {
    throw e2e::DriverError(std::string("the installation ended with ") + e2e::NameOf(run.end), 0);
  }
  // The list of installed files is written just after the finish page shows.
  if (!e2e::WaitUntil([&] { return test_support::Exists(installDir + L"FList.txt"); },
                      e2e::kStepDeadline)) {
    throw e2e::DriverError("no list of installed files after the finish page", 0);
  }
  const FolderContents installed = Contents(installDir);
  const double seconds = std::chrono::duration<double>(run.elapsed).count();
  std::printf("RESULT setup seconds=%.3f peak=%" PRIu64 " files=%" PRIu64 " bytes=%" PRIu64
              " regsvr32=%.3f\n",
              seconds, peak, installed.files, installed.bytes, registering);
  std::printf("setup: installed %" PRIu64 " files, %.1f MB into %s in %.3f s; peak %.1f MB\n",
              installed.files, static_cast<double>(installed.bytes) / 1e6,
              Narrow(installDir).c_str(), seconds, Megabytes(peak));

  // Out through Exit, starting nothing. Setup that stays is ended with the benchmark; the
  // figures stand, but the run is not the complete one a user has.
  e2e::SetChecked(wizard, wz::kEndRunChk, false);
  e2e::PressButton(e2e::ControlOf(wizard, wz::kExitBtn));
  if (setup.WaitForExit(e2e::kStepDeadline) != std::optional<DWORD>(0)) {
    std::printf("setup: WARNING: Exit on the finish page did not end setup with exit code 0\n");
  }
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
  const Watched watched = WatchToEnd(bare, started);
  const std::optional<std::string> result = test_support::ReadBytes(resultFile);
  if (watched.exitCode != 0 || !result) throw e2e::DriverError("the bare loop failed", 0);
  auto fields = Fields(*result);
  const FolderContents written = Contents(folder);
  std::printf("RESULT bare run=%d seconds=%s process_seconds=%.3f peak=%" PRIu64
              " peak_self=%s files=%" PRIu64 " bytes=%" PRIu64 "\n",
              run, fields["seconds"].c_str(), watched.seconds, watched.peak, fields["peak"].c_str(),
              written.files, written.bytes);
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
  const Watched watched = WatchToEnd(peer, started);
  if (watched.exitCode != 0) throw e2e::DriverError("the peer installer failed", 0);
  const FolderContents written = Contents(folder);
  std::printf("RESULT peer run=%d seconds=%.3f peak=%" PRIu64 " files=%" PRIu64 " bytes=%" PRIu64
              "\n",
              run, watched.seconds, watched.peak, written.files, written.bytes);
  test_support::RemoveFolderTree(folder);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: install_benchmark setup PAYLOAD_FOLDER\n"
               "       install_benchmark bare PAYLOAD_FOLDER PASSWORD WORK_FOLDER RUN\n"
               "       install_benchmark bare-loop PAYLOAD_FOLDER PASSWORD DESTINATION "
               "RESULT_FILE\n"
               "       install_benchmark peer INSTALLER WORK_FOLDER RUN\n");
  return 2;
}

int Run(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Usage();
  const std::wstring& role = args[1];
  if (role == L"setup" && args.size() == 3) return RunSetup(WithBackslash(args[2]));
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
