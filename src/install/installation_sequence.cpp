#include "install/installation_sequence.h"

#include "install/capture_components.h"
#include "install/files_list_file.h"
#include "install/payload_extraction.h"
#include "install/product_records.h"
#include "install/shortcuts.h"
#include "lib/shell_folders.h"

namespace kelvora::install {
namespace {

// After the shared components are in place, before their servers are registered.
constexpr std::uint32_t kSettleMilliseconds = 1000;
// How long both full bars stay before the finish page replaces them.
constexpr std::uint32_t kFullBarsMilliseconds = 500;

}  // namespace

// A stop (the capture components' restart fallback, an invalid archive, a failed
// registration) has shown its message and asked for the end; nothing done so far is undone,
// and none of the links, records or the list has been written. An error raised by the
// platform ends the run where it happens and reaches the window's handler.
InstallationOutcome InstallationSequence::Run(const InstallationRequest& request,
                                              InstallationView& view,
                                              std::unique_ptr<InstalledFiles>& installedFiles) {
  InstalledFiles& list = *installedFiles;
  const std::u16string& installDir = request.installDir;
  const std::u16string systemDir = lib::GetSystemDir(s_.shell);

  s_.log.Write(u"Installation into " + installDir + u" started");
  list.Add(u"\\" + installDir);
  view.ShowProgressView();

  CaptureComponents components({s_.files, s_.boxes, s_.sleeper, s_.registration, view, s_.log},
                               systemDir, request.language);
  if (!components.RefreshCaptureComponents()) return InstallationOutcome::kRestartRequired;

  PayloadExtraction extraction(
      {s_.archives, s_.boxes, s_.textFiles, view, list, s_.clock, s_.archivePassword, s_.log},
      {.setupDir = request.setupDir,
       .installDir = installDir,
       .systemDir = systemDir,
       .language = request.language});
  if (!extraction.ExtractPayloadArchive(u"CompMod.pak", systemDir, u"(Comp)")) {
    return InstallationOutcome::kStopped;
  }
  view.ProcessMessages();
  s_.sleeper.Sleep(kSettleMilliseconds);
  if (!components.RegisterCaptureComponents()) return InstallationOutcome::kStopped;

  // The product reads its settings and opens its own archives with these; a copy that fails
  // is not examined.
  for (const char16_t* name : {u"Setup.ini", u"unrar.dll"}) {
    const bool copied = s_.files.CopyReplacing(request.setupDir + name, installDir + name);
    s_.log.Write(u"Copy " + request.setupDir + name + u" to " + installDir + name + u": " +
                 (copied ? u"done" : u"failed"));
    list.Add(u"/" + installDir + name);
  }

  if (!extraction.ExtractPayloadArchive(u"KCore.pak", installDir, u"(Core)") ||
      !extraction.ExtractPayloadArchive(u"KData.pak", installDir, u"(Data)")) {
    return InstallationOutcome::kStopped;
  }

  CreateShortcuts(request, s_.shell, s_.files, list, s_.log);
  // What was installed: the archives' unpacked files and the two copies, as they landed.
  std::uint64_t installedBytes = extraction.UnpackedBytes();
  for (const char16_t* name : {u"Setup.ini", u"unrar.dll"}) {
    installedBytes += s_.files.FileSize(installDir + name).value_or(0);
  }
  const InstalledProductFacts facts{.installDate = InstallDateText(s_.calendar.Today()),
                                    .estimatedSizeKb = KilobytesRoundedUp(installedBytes),
                                    .sponsorHost = s_.sponsorHost};
  WriteProductRecords(request, facts, s_.shell, s_.iniFiles, s_.registry, s_.log);

  view.SetProgress(ProgressBar::kMain, 100);
  view.SetProgress(ProgressBar::kFile, 100);
  s_.sleeper.Sleep(kFullBarsMilliseconds);
  view.ShowFinishView();

  SaveInstalledFiles(installedFiles, installDir, s_.textFiles);
  s_.log.Write(u"Files list " + installDir + kFilesListName + u": written");
  s_.log.Write(u"Installation into " + installDir + u" finished");
  return InstallationOutcome::kFinished;
}

}  // namespace kelvora::install
