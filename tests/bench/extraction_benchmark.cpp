// Figures for the extraction of the payload's archives (a benchmark, not a test):
//
//   extraction_benchmark.exe ARCHIVE_FOLDER PASSWORD ARCHIVE...
//
// For each archive, the time of the installation's own way, the RAR component with the
// wizard's three event handlers at work (password, overwrite, progress: a file's three entries
// in the installed-files list with its first block, the two progress bars and a repaint when a
// position changed, a message pump per block), against two anchors in the same rounds: a bare
// loop over the same unrar.dll that lists and extracts the same entries with no work in its
// callback, and, when ARCHIVE_FOLDER holds one beside the archive (NAME.exe for NAME.rar), an
// NSIS installer of the same files run silently (/S /D=folder), timed from its start to its
// end. Each timed run goes into a folder made empty right before it (outside the timing, after
// the host has written back what earlier runs left), as an installation writes into the folder
// it has just made; under Wine, writing over existing files is several times slower and would
// hide the handlers' cost. Then the cost of a bar's position change on its own, and the time of
// one insertion into the installed-files list as it grows to 30,000 entries.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bare_unrar_loop.h"
#include "install/installed_files.h"
#include "install/payload_extraction.h"
#include "platform/gui.h"
#include "platform/message_boxes.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/rar_library_api.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/text_files_win32.h"
#include "platform/win32/wide_text.h"
#include "support/folders.h"
#include "wizard/installation_view.h"
#include "wizard/main_form_layout.h"

namespace kelvora::bench {
namespace {

using Clock = std::chrono::steady_clock;
using platform::win32::FromWide;
using platform::win32::UnrarFunctions;
using platform::win32::Wide;

constexpr int kRuns = 10;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Narrow(const std::wstring& text) { return platform::win32::ToAnsi(FromWide(text)); }

// ---- The installation's way: the component with the wizard's handlers.

// Passes every event on to the handlers, counting them and the time spent in the handlers.
class CountingEvents final : public platform::ArchiveEvents {
 public:
  explicit CountingEvents(platform::ArchiveEvents& target) : target_(target) {}
  void OnPasswordRequired(bool headerPassword, const std::u16string& fileName,
                          std::string& newPassword, bool& cancel) override {
    ++passwords;
    const auto start = Clock::now();
    target_.OnPasswordRequired(headerPassword, fileName, newPassword, cancel);
    inHandlers += Clock::now() - start;
  }
  void OnReplace(const platform::ArchiveReplaceData& existing,
                 const platform::ArchiveReplaceData& incoming,
                 platform::ArchiveReplaceAction& action) override {
    ++replaces;
    const auto start = Clock::now();
    target_.OnReplace(existing, incoming, action);
    inHandlers += Clock::now() - start;
  }
  void OnProgress(const std::u16string& fileName, std::int64_t archiveBytesTotal,
                  std::int64_t archiveBytesDone, std::int64_t fileBytesTotal,
                  std::int64_t fileBytesDone) override {
    ++progress;
    const auto start = Clock::now();
    target_.OnProgress(fileName, archiveBytesTotal, archiveBytesDone, fileBytesTotal,
                       fileBytesDone);
    inHandlers += Clock::now() - start;
  }

  int passwords = 0;
  int replaces = 0;
  int progress = 0;
  Clock::duration inHandlers{};

 private:
  platform::ArchiveEvents& target_;
};

class CountingFactory final : public platform::ArchiveFactory {
 public:
  std::unique_ptr<platform::Archive> Create(const platform::ArchiveSettings& settings,
                                            platform::ArchiveEvents& events) override {
    counters_.push_back(std::make_unique<CountingEvents>(events));
    return real_.Create(settings, *counters_.back());
  }
  const CountingEvents& Last() const { return *counters_.back(); }

 private:
  platform::win32::Win32ArchiveFactory real_;
  std::vector<std::unique_ptr<CountingEvents>> counters_;
};

// The wizard window's view, timing what the handlers ask of it: the bars, the repaint and the
// message pump, so that the list's share of the handlers' time shows too.
class TimingView final : public install::InstallationView {
 public:
  explicit TimingView(install::InstallationView& target) : target_(target) {}
  void ShowProgressView() override { target_.ShowProgressView(); }
  void SetProgress(install::ProgressBar bar, int percent) override {
    Timed(bars, [&] { target_.SetProgress(bar, percent); });
  }
  void Repaint() override {
    Timed(repaints, [&] { target_.Repaint(); });
  }
  void ProcessMessages() override {
    Timed(pumps, [&] { target_.ProcessMessages(); });
  }
  platform::WindowHandle MessageOwner() const override { return target_.MessageOwner(); }
  void ShowFinishView() override { target_.ShowFinishView(); }
  void RequestTermination() override { target_.RequestTermination(); }

  struct Share {
    int calls = 0;
    Clock::duration time{};
    Clock::duration longest{};
  };
  Share bars;
  Share repaints;
  Share pumps;

 private:
  template <typename Work>
  static void Timed(Share& share, Work work) {
    const auto start = Clock::now();
    work();
    const Clock::duration took = Clock::now() - start;
    share.time += took;
    share.longest = std::max(share.longest, took);
    ++share.calls;
  }
  install::InstallationView& target_;
};

class PrintingBoxes final : public platform::MessageBoxes {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    std::printf("  message box: %s\n", platform::win32::ToAnsi(request.text).c_str());
    return platform::kIdOk;
  }
};

class NoFormEvents final : public platform::gui::FormEvents {};

// The wizard window itself, switched to its progress view: the bars are painted as the user
// sees them (double-buffered, in their panel).
platform::gui::FormSpec ProgressForm() { return wizard::MainFormSpec(u"Extraction benchmark"); }

struct ComponentRun {
  bool ok = false;
  int passwords = 0;
  int replaces = 0;
  int progress = 0;
  double inHandlers = 0;  // seconds
  std::size_t listed = 0;
  struct {
    TimingView::Share bars, repaints, pumps;
  } view;
};

struct World {
  platform::win32::Win32Application application;
  platform::win32::Win32TextFiles textFiles;
  platform::win32::Win32Collation collation;
  platform::win32::Win32Clock clock;
  PrintingBoxes boxes;
  NoFormEvents formEvents;
  std::unique_ptr<platform::gui::Form> form;
};

ComponentRun RunComponent(World& world, const std::wstring& archiveFolder,
                          const std::wstring& archiveName, const std::wstring& destination,
                          const std::string& password) {
  CountingFactory factory;
  install::InstalledFiles installed(world.collation);
  wizard::InstallationWindowView windowView(*world.form, world.application);
  TimingView view(windowView);
  install::PayloadExtraction extraction(
      install::ExtractionServices{factory, world.boxes, world.textFiles, view, installed,
                                  world.clock, password},
      install::ExtractionPlace{FromWide(archiveFolder), FromWide(destination),
                               u"C:\\windows\\system32\\", lib::Language::kEnglish});
  ComponentRun run;
  run.ok =
      extraction.ExtractPayloadArchive(FromWide(archiveName), FromWide(destination), u"(Bench)");
  run.passwords = factory.Last().passwords;
  run.replaces = factory.Last().replaces;
  run.progress = factory.Last().progress;
  run.inHandlers = Seconds(factory.Last().inHandlers);
  run.listed = installed.Count();
  run.view = {view.bars, view.repaints, view.pumps};
  return run;
}

// The folder, made anew and empty.
void EmptyFolder(const std::wstring& folder) {
  test_support::RemoveFolderTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// Kilobytes the host system still has to write back (dirty or being written), read from the
// host's memory figures that Wine shows on Z:; nullopt where there are none (Windows itself).
std::optional<long> HostWriteBackKb() {
  const std::unique_ptr<FILE, int (*)(FILE*)> info(_wfopen(L"Z:\\proc\\meminfo", L"r"),
                                                   &std::fclose);
  if (!info) return std::nullopt;
  long total = 0;
  char line[256];
  while (std::fgets(line, sizeof line, info.get()) != nullptr) {
    long kb = 0;
    if (std::sscanf(line, "Dirty: %ld kB", &kb) == 1 ||
        std::sscanf(line, "Writeback: %ld kB", &kb) == 1) {
      total += kb;
    }
  }
  return total;
}

// Lets the host write back what earlier runs left in its cache before a timed run starts, so
// that no run pays for another's files: asks the host to sync (Wine's start.exe runs host
// programs) and waits until less than 16 MB is left, at most a minute. Answers whether the
// disk settled; on Windows itself it does nothing.
bool SettleDisk() {
  if (!HostWriteBackKb()) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring command = L"start.exe /unix /bin/sync";
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    const platform::win32::UniqueHandle thread(process.hThread);
    const platform::win32::UniqueHandle started(process.hProcess);
    WaitForSingleObject(started.Get(), INFINITE);
  }
  for (int waited = 0; waited < 60'000; waited += 50) {
    const auto left = HostWriteBackKb();
    if (!left || *left < 16 * 1024) return true;
    Sleep(50);
  }
  return false;
}

// The NSIS installer run silently into `folder`, waited for; false when it could not be
// started or did not end with 0.
bool RunInstaller(const std::wstring& installer, const std::wstring& folder) {
  // /D= comes last and unquoted, as NSIS reads it.
  std::wstring command = L"\"" + installer + L"\" /S /D=" + folder;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  const platform::win32::UniqueHandle thread(process.hThread);
  const platform::win32::UniqueHandle started(process.hProcess);
  WaitForSingleObject(started.Get(), INFINITE);
  DWORD exitCode = 1;
  return GetExitCodeProcess(started.Get(), &exitCode) && exitCode == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BenchmarkArchive(World& world, const UnrarFunctions& library,
                      const std::wstring& archiveFolder, const std::wstring& archiveName,
                      const std::string& password, const std::wstring& work) {
  const std::wstring componentDir = work + L"component\\";
  const std::wstring bareDir = work + L"bare\\";
  const std::wstring nsisDir = work + L"nsis\\";
  test_support::RemoveFolderTree(componentDir);
  test_support::RemoveFolderTree(bareDir);
  test_support::RemoveFolderTree(nsisDir);
  const std::string ansiPath = Narrow(archiveFolder + archiveName);
  const std::wstring stem = archiveName.substr(0, archiveName.find_last_of(L'.'));
  std::wstring installer = archiveFolder + stem + L".exe";
  if (GetFileAttributesW(installer.c_str()) == INVALID_FILE_ATTRIBUTES) installer.clear();

  // A first, untimed run of each fills the system's file cache.
  const ComponentRun first =
      RunComponent(world, archiveFolder, archiveName, componentDir, password);
  const BareCounts bare = BareListAndExtract(library, ansiPath, bareDir, password);
  const bool nsisOk = installer.empty() || RunInstaller(installer, nsisDir);
  if (!first.ok || !bare.ok || !nsisOk) {
    std::printf("%s: extraction failed (component %d, bare loop %d, NSIS installer %d)\n",
                Narrow(archiveName).c_str(), first.ok, bare.ok, nsisOk);
    return;
  }

  std::vector<double> bareTimes;
  std::vector<double> componentTimes;
  std::vector<double> nsisTimes;
  ComponentRun last;
  int settled = 0;
  // Before each timed run, outside the timing: the disk settles, so that no run pays for the
  // system writing back what the one before it wrote, and then the run's folder is emptied.
  // Emptying it last gives each run the same memory to write into: pages its own earlier
  // files have just freed. (In a virtual machine that hands freed pages back to its host,
  // pages freed seconds earlier cost a fault on the host each: the run second in a pair was
  // 10 % slower than the first when both folders were emptied together.)
  const auto timed = [&](const std::wstring& folder, std::vector<double>& times, auto work) {
    settled += SettleDisk() ? 1 : 0;
    EmptyFolder(folder);
    const auto start = Clock::now();
    work();
    times.push_back(Seconds(Clock::now() - start));
  };
  const std::vector<std::function<void()>> kinds = {
      [&] {
        timed(bareDir, bareTimes,
              [&] { BareListAndExtract(library, ansiPath, bareDir, password); });
      },
      [&] {
        timed(componentDir, componentTimes, [&] {
          last = RunComponent(world, archiveFolder, archiveName, componentDir, password);
        });
      },
      [&] { timed(nsisDir, nsisTimes, [&] { RunInstaller(installer, nsisDir); }); },
  };
  const std::size_t kindCount = installer.empty() ? 2 : 3;
  for (int i = 0; i < kRuns; ++i) {
    // A round runs each once, each going first in turn, so that a round's runs see the same
    // load of the machine; its ratios are taken within it.
    for (std::size_t k = 0; k < kindCount; ++k)
      kinds[(static_cast<std::size_t>(i) + k) % kindCount]();
  }
  const auto inOrder = [](const char* what, const std::vector<double>& times) {
    std::printf("  %-10s", what);
    for (const double t : times) std::printf(" %6.3f", t);
    std::printf("  (s, in the order run)\n");
  };
  // Each round's own ratio of `a` to `b`, and their median.
  const auto roundsRatio = [](const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
  };
  const auto best = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  const double bareBest = best(bareTimes);
  const double componentBest = best(componentTimes);

  std::printf("%s: %d entries, %.1f MB unpacked, each run into a fresh folder\n",
              Narrow(archiveName).c_str(), bare.entries, static_cast<double>(bare.bytes) / 1e6);
  std::printf("  disk written back before %d of %zu timed runs\n", settled, kindCount * kRuns);
  inOrder("bare:", bareTimes);
  inOrder("component:", componentTimes);
  if (!nsisTimes.empty()) inOrder("NSIS:", nsisTimes);
  std::printf("  bare library loop (list + extract):   best %7.3f s, median %7.3f s\n", bareBest,
              Median(bareTimes));
  std::printf("  component, three handlers at work:    best %7.3f s, median %7.3f s\n",
              componentBest, Median(componentTimes));
  if (!nsisTimes.empty()) {
    std::printf("  NSIS installer, /S, start to end:     best %7.3f s, median %7.3f s\n",
                best(nsisTimes), Median(nsisTimes));
  }
  std::printf(
      "  ratio component / bare:               best %7.3f,   median %7.3f,"
      "   median of the rounds' own %7.3f\n",
      componentBest / bareBest, Median(componentTimes) / Median(bareTimes),
      roundsRatio(componentTimes, bareTimes));
  if (!nsisTimes.empty()) {
    std::printf(
        "  ratio component / NSIS:               best %7.3f,   median %7.3f,"
        "   median of the rounds' own %7.3f\n",
        componentBest / best(nsisTimes), Median(componentTimes) / Median(nsisTimes),
        roundsRatio(componentTimes, nsisTimes));
    std::printf(
        "  ratio bare / NSIS:                    best %7.3f,   median %7.3f,"
        "   median of the rounds' own %7.3f\n",
        bareBest / best(nsisTimes), Median(bareTimes) / Median(nsisTimes),
        roundsRatio(bareTimes, nsisTimes));
  }
  std::printf("  events per run: %d password, %d overwrite, %d progress; %zu list entries\n",
              last.passwords, last.replaces, last.progress, last.listed);
  std::printf("  time in the three handlers:           %7.3f s", last.inHandlers);
  if (last.progress > 0) {
    std::printf(", %.1f us per progress event", last.inHandlers * 1e6 / last.progress);
  }
  std::printf("\n");
  const auto share = [&](const char* what, const TimingView::Share& part) {
    std::printf("    %-28s %5d calls, %7.3f s, longest %.1f ms\n", what, part.calls,
                Seconds(part.time), Seconds(part.longest) * 1e3);
  };
  share("bar positions set:", last.view.bars);
  share("repaints:", last.view.repaints);
  share("message pumps:", last.view.pumps);
  std::printf("    %-28s %7.3f s\n", "the list and the rest:",
              last.inHandlers -
                  Seconds(last.view.bars.time + last.view.repaints.time + last.view.pumps.time));
  // What is left of the difference is the component's own work around the library: the
  // existence test before each entry, the names and the callbacks.
  std::printf("  component's own work beyond the bare loop: %7.3f s (best run less handlers)\n",
              componentBest - bareBest - last.inHandlers);
}

// ---- The bars on their own.

// Both bars moved through every position, as a large file and its archive move them, so the
// cost of a position change shows apart from the extraction.
void BenchmarkBars(World& world) {
  constexpr int kRounds = 5;
  wizard::InstallationWindowView view(*world.form, world.application);
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (int percent = 0; percent <= 100; ++percent) {
      view.SetProgress(install::ProgressBar::kFile, percent);
      view.SetProgress(install::ProgressBar::kMain, percent);
      view.Repaint();
      view.ProcessMessages();
    }
  }
  const double took = Seconds(Clock::now() - start);
  std::printf("Progress bars: %d position changes, %.3f s, %.2f ms each (with repaint and pump)\n",
              kRounds * 101 * 2, took, took * 1e3 / (kRounds * 101 * 2));
}

// ---- The installed-files list at 30,000 entries.

std::u16string ListEntry(int i) {
  // Shaped like the list's entries: "/" + a file path under the installation folder.
  return FromWide(L"/C:\\Program Files\\Kelvora Dictionary\\Data\\Part" + std::to_wstring(i % 97) +
                  L"\\Word" + std::to_wstring(i) + L".dat");
}

void BenchmarkInstalledFiles(const platform::Collation& collation) {
  constexpr int kEntries = 30'000;
  constexpr int kMore = 1'000;
  std::vector<std::u16string> entries;
  for (int i = 0; i < kEntries + kMore; ++i) entries.push_back(ListEntry(i));
  std::shuffle(entries.begin(), entries.end(), std::mt19937(2026));

  install::InstalledFiles list(collation);
  auto start = Clock::now();
  for (int i = 0; i < kEntries; ++i) list.Add(entries[static_cast<std::size_t>(i)]);
  const double fill = Seconds(Clock::now() - start);

  start = Clock::now();
  for (int i = kEntries; i < kEntries + kMore; ++i) list.Add(entries[static_cast<std::size_t>(i)]);
  const double more = Seconds(Clock::now() - start);

  start = Clock::now();
  std::size_t found = 0;
  for (int i = 0; i < kEntries; ++i) {
    found += list.IndexOf(entries[static_cast<std::size_t>(i)]).has_value() ? 1 : 0;
  }
  const double lookups = Seconds(Clock::now() - start);

  std::printf("InstalledFiles (user's collation, entries in random order):\n");
  std::printf("  0 -> %d entries: %.3f s, %.2f us per insertion\n", kEntries, fill,
              fill * 1e6 / kEntries);
  std::printf("  %d more at %d: %.2f us per insertion\n", kMore, kEntries, more * 1e6 / kMore);
  std::printf("  look-up at %d entries: %.2f us (%zu found)\n", kEntries + kMore,
              lookups * 1e6 / kEntries, found);
}

int Run(const std::vector<std::wstring>& args) {
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: extraction_benchmark ARCHIVE_FOLDER PASSWORD ARCHIVE...\n");
    return 2;
  }
  std::wstring archiveFolder = args[1];
  if (archiveFolder.back() != L'\\') archiveFolder.push_back(L'\\');
  const std::string password = Narrow(args[2]);
  const test_support::TempFolder work(L"kelvora-extraction-benchmark");

  const auto library = platform::win32::UnrarLibrary::Load(u"unrar.dll");
  if (!library) {
    std::fprintf(stderr, "unrar.dll cannot be loaded from the program's folder\n");
    return 1;
  }
  World world;
  world.form = world.application.CreateForm(ProgressForm(), world.formEvents);
  world.form->Show();
  wizard::InstallationWindowView(*world.form, world.application).ShowProgressView();
  world.application.ProcessMessages();

  for (std::size_t i = 3; i < args.size(); ++i) {
    BenchmarkArchive(world, library->Functions(), archiveFolder, args[i], password, work.Path());
    std::fflush(stdout);
  }
  BenchmarkBars(world);
  BenchmarkInstalledFiles(world.collation);
  return 0;
}

}  // namespace
}  // namespace kelvora::bench

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  return kelvora::bench::Run(args);
}
