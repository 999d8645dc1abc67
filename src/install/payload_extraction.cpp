#include "install/payload_extraction.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "lib/integer_text.h"
#include "lib/language_boxes.h"

namespace kelvora::install {
namespace {

// The component as the wizard window holds it: the library by its own name, and every entry
// tried even after one has failed.
platform::ArchiveSettings ComponentSettings() {
  return {.dllName = u"unrar.dll",
          .forceTestToEnd = true,
          .readMultiVolumeToEnd = false,
          .autoNextVolumeOnList = true};
}

platform::MessageBoxRequest InvalidArchiveMessage(platform::WindowHandle wizard,
                                                  lib::Language language,
                                                  const std::u16string& tag) {
  return lib::ErrorBox(wizard, language, u"Invalid archive file. " + tag,
                       u"فايل آرشيو معتبر نيست. " + tag);
}

// "\" + the folder of the path: the path without its last backslash and what follows it.
std::u16string FolderEntry(const std::u16string& path) {
  const std::size_t last = path.rfind(u'\\');
  std::u16string entry = u"\\";
  if (last != std::u16string::npos) entry.append(path, 0, last);
  return entry;
}

}  // namespace

PayloadExtraction::PayloadExtraction(ExtractionServices services, ExtractionPlace place)
    : s_(std::move(services)),
      place_(std::move(place)),
      component_(s_.archives.Create(ComponentSettings(), *this)) {}

bool PayloadExtraction::ExtractPayloadArchive(const std::u16string& archiveName,
                                              const std::u16string& destination,
                                              const std::u16string& tag) {
  const std::string archivePath = s_.textFiles.EncodeAnsi(place_.setupDir + archiveName);
  const bool restoreFolders = true;
  archiveEntries_ = 0;
  archiveBytes_ = 0;
  lastFileListed_.reset();
  const std::uint64_t start = s_.clock.Milliseconds();
  const bool extracted =
      component_->Open(archivePath) && component_->Extract(destination, restoreFolders);
  unpackedBytes_ += archiveBytes_;
  const std::u16string figures = lib::DecimalText(archiveEntries_) + u" files, " +
                                 lib::DecimalText(archiveBytes_) + u" bytes, " +
                                 lib::DecimalText(s_.clock.Milliseconds() - start) + u" ms";
  if (!extracted) {
    s_.log.Write(u"Archive " + archiveName + u" into " + destination + u": failed after " +
                 figures);
    FailWithInvalidArchive(tag);
    return false;
  }
  s_.log.Write(u"Archive " + archiveName + u" into " + destination + u": extracted " + figures);
  return true;
}

void PayloadExtraction::FailWithInvalidArchive(const std::u16string& tag) {
  s_.boxes.Show(InvalidArchiveMessage(s_.view.MessageOwner(), place_.language, tag));
  s_.view.RequestTermination();
}

void PayloadExtraction::OnPasswordRequired(bool /*headerPassword*/,
                                           const std::u16string& /*fileName*/,
                                           std::string& newPassword, bool& /*cancel*/) {
  newPassword = s_.archivePassword;
}

void PayloadExtraction::OnReplace(const platform::ArchiveReplaceData& /*existing*/,
                                  const platform::ArchiveReplaceData& /*incoming*/,
                                  platform::ArchiveReplaceAction& action) {
  action = platform::ArchiveReplaceAction::kOverwrite;
}

void PayloadExtraction::OnProgress(const std::u16string& fileName, std::int64_t archiveBytesTotal,
                                   std::int64_t archiveBytesDone, std::int64_t fileBytesTotal,
                                   std::int64_t fileBytesDone) {
  // A large file comes in many blocks: its entries are made once, with its first block.
  if (fileName != lastFileListed_) {
    ListUnpackedFile(fileName);
    lastFileListed_ = fileName;
    ++archiveEntries_;
  }
  archiveBytes_ = static_cast<std::uint64_t>(std::max<std::int64_t>(archiveBytesDone, 0));
  // A bar is moved, and the window repainted, only when a position changed: the picture is
  // the same, and repainting is most of what an event costs.
  const bool fileMoved =
      MoveBar(ProgressBar::kFile, fileBar_, ProgressPercent(fileBytesTotal, fileBytesDone));
  const bool mainMoved =
      MoveBar(ProgressBar::kMain, mainBar_, ProgressPercent(archiveBytesTotal, archiveBytesDone));
  if (fileMoved || mainMoved) s_.view.Repaint();  // now rather than when the loop comes round
  PumpWhenDue();
}

// Asking the system for messages costs about a tenth of a millisecond under Wine even when
// none are waiting, and an archive of small files raises thousands of events a second: they
// share one pump per frame. The window still answers within a frame; the bars are painted as
// they move, not by the pump.
void PayloadExtraction::PumpWhenDue() {
  const std::uint64_t now = s_.clock.Milliseconds();
  if (lastPump_ && now - *lastPump_ < kPumpIntervalMilliseconds) return;
  s_.view.ProcessMessages();
  lastPump_ = now;
}

// Listed under the installation folder and under the system folder, whichever it went to,
// with the installation folder's subfolder that holds it; the list ignores an entry it holds.
void PayloadExtraction::ListUnpackedFile(const std::u16string& fileName) {
  InstalledFiles& list = s_.installedFiles;
  list.Add(u"/" + place_.installDir + fileName);
  list.Add(u"/" + place_.systemDir + fileName);
  // The files of one folder mostly come one after another: its entry is then held already.
  std::u16string folder = FolderEntry(place_.installDir + fileName);
  if (folder == lastFolderListed_) return;
  list.Add(folder);
  lastFolderListed_ = std::move(folder);
}

bool PayloadExtraction::MoveBar(ProgressBar bar, std::optional<int>& shown, int position) {
  if (shown == position) return false;
  s_.view.SetProgress(bar, position);
  shown = position;
  return true;
}

int ProgressPercent(std::int64_t total, std::int64_t done) {
  if (total <= 0) return 0;
  // The default rounding of the floating-point unit: to nearest, halves to even.
  return static_cast<int>(
      std::nearbyint(100.0 / static_cast<double>(total) * static_cast<double>(done)));
}

}  // namespace kelvora::install
