// Figures for the extraction of the payload's archives (a benchmark, not a test):
//
//   extraction_benchmark.exe ARCHIVE_FOLDER PASSWORD ARCHIVE...
//
// For each archive, the time of the installation's own way, the RAR component with the
// wizard's three event handlers at work (password, overwrite, progress: a file's three entries
// in the installed-files list with its first block, the two progress bars and a repaint when a
// position changed, a message pump per block), against
// a bare loop over the same unrar.dll that lists and extracts the same entries with no work
// in its callback. Each timed run goes into a folder made empty before it (outside the
// timing), as an installation writes into the folder it has just made; under Wine, writing
// over existing files is several times slower and would hide the handlers' cost. Then the time
// of one insertion into the installed-files list as it grows to 30,000 entries.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "install/installed_files.h"
#include "install/payload_extraction.h"
#include "platform/gui.h"
#include "platform/message_boxes.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/rar_library_api.h"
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
namespace unrar = platform::win32::unrar;

constexpr int kRuns = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Narrow(const std::wstring& text) { return platform::win32::ToAnsi(FromWide(text)); }

// ---- The bare loop: the library alone, its callback only answering the password.

struct BareCounts {
  int entries = 0;
  std::int64_t bytes = 0;
  bool ok = true;
};

int CALLBACK BareCallback(UINT message, LPARAM userData, LPARAM p1, LPARAM p2) noexcept {
  if (message == unrar::kNeedPasswordWide) {
    const auto* password = reinterpret_cast<const std::string*>(userData);
    auto* buffer = reinterpret_cast<wchar_t*>(p1);
    const auto size = std::min<std::size_t>(password->size(), static_cast<std::size_t>(p2) - 1);
    std::copy_n(password->begin(), size, buffer);
    buffer[size] = L'\0';
    return unrar::kContinue;
  }
  if ((message == unrar::kChangeVolume || message == unrar::kChangeVolumeWide) &&
      p2 == unrar::kVolumeAsk) {
    return unrar::kAbandon;
  }
  return message == unrar::kProcessData ? unrar::kContinue : unrar::kNotHandled;
}

// Lists the archive (as the component's open call does), then extracts every entry to the
// destination + its stored name.
BareCounts BareListAndExtract(const UnrarFunctions& f, std::string ansiPath,
                              const std::wstring& destination, const std::string& password) {
  BareCounts counts;
  const auto header = std::make_unique<unrar::HeaderDataEx>();
  for (const unsigned mode : {unrar::kOpenForListing, unrar::kOpenForExtracting}) {
    unrar::OpenArchiveDataEx data = {};
    data.ArcName = ansiPath.data();
    data.OpenMode = mode;
    data.Callback = &BareCallback;
    data.UserData = reinterpret_cast<LPARAM>(&password);
    const platform::win32::UnrarArchiveHandle archive(f, f.openArchiveEx(&data));
    if (archive.Get() == nullptr || data.OpenResult != unrar::kSuccess) return {0, 0, false};
    for (;;) {
      *header = {};
      const int read = f.readHeaderEx(archive.Get(), header.get());
      if (read == unrar::kEndOfArchive) break;
      if (read != unrar::kSuccess) return {0, 0, false};
      if (mode == unrar::kOpenForListing) {
        if (f.processFileW(archive.Get(), unrar::kSkip, nullptr, nullptr) != 0) counts.ok = false;
        continue;
      }
      std::wstring target = destination + header->FileNameW;
      if (f.processFileW(archive.Get(), unrar::kExtract, nullptr, target.data()) != 0) {
        counts.ok = false;
      }
      ++counts.entries;
      counts.bytes += static_cast<std::int64_t>(header->UnpSizeHigh) << 32 | header->UnpSize;
    }
  }
  return counts;
}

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

class PrintingBoxes final : public platform::MessageBoxes {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    std::printf("  message box: %s\n", platform::win32::ToAnsi(request.text).c_str());
    return platform::kIdOk;
  }
};

class NoFormEvents final : public platform::gui::FormEvents {};

platform::gui::FormSpec ProgressForm() {
  using platform::gui::Kind;
  platform::gui::FormSpec spec;
  spec.caption = u"Extraction benchmark";
  spec.clientWidth = 600;
  spec.clientHeight = 280;
  spec.controls = {
      {.id = wizard::kFilePBar, .kind = Kind::kProgressBar, .rect = {25, 160, 550, 25}},
      {.id = wizard::kMainPBar, .kind = Kind::kProgressBar, .rect = {25, 218, 550, 25}},
  };
  return spec;
}

struct ComponentRun {
  bool ok = false;
  int passwords = 0;
  int replaces = 0;
  int progress = 0;
  double inHandlers = 0;  // seconds
  std::size_t listed = 0;
};

struct World {
  platform::win32::Win32Application application;
  platform::win32::Win32TextFiles textFiles;
  platform::win32::Win32Collation collation;
  PrintingBoxes boxes;
  NoFormEvents formEvents;
  std::unique_ptr<platform::gui::Form> form;
};

ComponentRun RunComponent(World& world, const std::wstring& archiveFolder,
                          const std::wstring& archiveName, const std::wstring& destination,
                          const std::string& password) {
  CountingFactory factory;
  install::InstalledFiles installed(world.collation);
  wizard::InstallationWindowView view(*world.form, world.application);
  install::PayloadExtraction extraction(
      install::ExtractionServices{factory, world.boxes, world.textFiles, view, installed, password},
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
  return run;
}

// The folder, made anew and empty.
void EmptyFolder(const std::wstring& folder) {
  test_support::RemoveFolderTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
}

void BenchmarkArchive(World& world, const UnrarFunctions& library,
                      const std::wstring& archiveFolder, const std::wstring& archiveName,
                      const std::string& password, const std::wstring& work) {
  const std::wstring componentDir = work + L"component\\";
  const std::wstring bareDir = work + L"bare\\";
  test_support::RemoveFolderTree(componentDir);
  test_support::RemoveFolderTree(bareDir);
  const std::string ansiPath = Narrow(archiveFolder + archiveName);

  // A first, untimed run of each fills the system's file cache.
  const ComponentRun first =
      RunComponent(world, archiveFolder, archiveName, componentDir, password);
  const BareCounts bare = BareListAndExtract(library, ansiPath, bareDir, password);
  if (!first.ok || !bare.ok) {
    std::printf("%s: extraction failed (component %d, bare loop %d)\n", Narrow(archiveName).c_str(),
                first.ok, bare.ok);
    return;
  }

  std::vector<double> bareTimes;
  std::vector<double> componentTimes;
  ComponentRun last;
  for (int i = 0; i < kRuns; ++i) {
    EmptyFolder(bareDir);
    EmptyFolder(componentDir);
    auto start = Clock::now();
    BareListAndExtract(library, ansiPath, bareDir, password);
    bareTimes.push_back(Seconds(Clock::now() - start));
    start = Clock::now();
    last = RunComponent(world, archiveFolder, archiveName, componentDir, password);
    componentTimes.push_back(Seconds(Clock::now() - start));
  }
  std::sort(bareTimes.begin(), bareTimes.end());
  std::sort(componentTimes.begin(), componentTimes.end());
  const double bareBest = bareTimes.front();
  const double componentBest = componentTimes.front();

  std::printf("%s: %d entries, %.1f MB unpacked, each run into a fresh folder\n",
              Narrow(archiveName).c_str(), bare.entries, static_cast<double>(bare.bytes) / 1e6);
  std::printf("  bare library loop (list + extract):   best %7.3f s, median %7.3f s\n", bareBest,
              bareTimes[kRuns / 2]);
  std::printf("  component, three handlers at work:    best %7.3f s, median %7.3f s\n",
              componentBest, componentTimes[kRuns / 2]);
  std::printf("  ratio component / bare:               best %7.3f,   median %7.3f\n",
              componentBest / bareBest, componentTimes[kRuns / 2] / bareTimes[kRuns / 2]);
  std::printf("  events per run: %d password, %d overwrite, %d progress; %zu list entries\n",
              last.passwords, last.replaces, last.progress, last.listed);
  std::printf("  time in the three handlers:           %7.3f s", last.inHandlers);
  if (last.progress > 0) {
    std::printf(", %.1f us per progress event", last.inHandlers * 1e6 / last.progress);
  }
  std::printf("\n");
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
  world.application.ProcessMessages();

  for (std::size_t i = 3; i < args.size(); ++i) {
    BenchmarkArchive(world, library->Functions(), archiveFolder, args[i], password, work.Path());
    std::fflush(stdout);
  }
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
