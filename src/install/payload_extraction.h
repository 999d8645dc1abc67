#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "install/installation.h"
#include "install/installed_files.h"
#include "lib/event_log.h"
#include "lib/interface_language.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/message_boxes.h"
#include "platform/text_files.h"

namespace kelvora::install {

// Where the payload's archives come from and go to, fixed for one installation.
struct ExtractionPlace {
  std::u16string setupDir;    // the payload folder, with its trailing backslash
  std::u16string installDir;  // the installation folder, with its trailing backslash
  std::u16string systemDir;   // the system folder, with its trailing backslash
  lib::Language language = lib::Language::kEnglish;  // of the failure message
};

struct ExtractionServices {
  platform::ArchiveFactory& archives;
  platform::MessageBoxes& boxes;
  platform::TextFiles& textFiles;  // the ANSI form of the archive's path
  InstallationView& view;          // owner of the failure message, holder of the two bars
  InstalledFiles& installedFiles;
  const platform::Clock& clock;  // spaces out the message pumps
  std::string archivePassword;   // one password for every archive and every request
  lib::EventLog& log = lib::EventLog::Nowhere();  // each archive's outcome, never the password
};

// The payload's archives extracted through the archive component, whose three events this
// class answers: the password, always overwrite, and the progress that lists every unpacked
// file and moves the two progress bars.
class PayloadExtraction final : public platform::ArchiveEvents {
 public:
  PayloadExtraction(ExtractionServices services, ExtractionPlace place);

  // Extracts SetupDir + archiveName into the destination (ending in a backslash). On failure
  // shows the invalid-archive message with the tag, asks the application to end, and answers
  // false.
  bool ExtractPayloadArchive(const std::u16string& archiveName, const std::u16string& destination,
                             const std::u16string& tag);

  void OnPasswordRequired(bool headerPassword, const std::u16string& fileName,
                          std::string& newPassword, bool& cancel) override;
  void OnReplace(const platform::ArchiveReplaceData& existing,
                 const platform::ArchiveReplaceData& incoming,
                 platform::ArchiveReplaceAction& action) override;
  void OnProgress(const std::u16string& fileName, std::int64_t archiveBytesTotal,
                  std::int64_t archiveBytesDone, std::int64_t fileBytesTotal,
                  std::int64_t fileBytesDone) override;

  // The bytes of every file this object extracted so far, over all its archives.
  std::uint64_t UnpackedBytes() const { return unpackedBytes_; }

 private:
  void FailWithInvalidArchive(const std::u16string& tag);
  void ListUnpackedFile(const std::u16string& fileName);
  // Lets the window handle its messages when a frame's time has passed since it last did.
  void PumpWhenDue();
  // Moves the bar unless it already shows the position; true when it moved.
  bool MoveBar(ProgressBar bar, std::optional<int>& shown, int position);

  ExtractionServices s_;
  ExtractionPlace place_;
  std::unique_ptr<platform::Archive> component_;
  // What this extraction listed last: the entries already held need not be looked up again.
  std::optional<std::u16string> lastFileListed_;
  std::optional<std::u16string> lastFolderListed_;
  // The positions this extraction last gave the bars; none before its first event.
  std::optional<int> fileBar_;
  std::optional<int> mainBar_;
  // When this extraction last let the window handle its messages; never before its first event.
  std::optional<std::uint64_t> lastPump_;
  // What the archive being extracted has unpacked so far: its files and their bytes.
  std::uint64_t archiveEntries_ = 0;
  std::uint64_t archiveBytes_ = 0;
  std::uint64_t unpackedBytes_ = 0;
};

// The least time between two message pumps of the progress events: a frame of a 60 Hz screen.
inline constexpr std::uint64_t kPumpIntervalMilliseconds = 16;

// A bar's position for `done` of `total`: 100 / total * done in floating point, rounded to
// the nearest integer with halves to even; 0 when the total is 0 or less.
int ProgressPercent(std::int64_t total, std::int64_t done);

}  // namespace kelvora::install
