#include "platform/win32/rar_archive_win32.h"

#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "platform/archive_entry_path.h"
#include "platform/win32/extracted_files.h"
#include "platform/win32/extraction_targets.h"
#include "platform/win32/rar_callbacks.h"
#include "platform/win32/rar_library.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

using Phase = UnrarCallbacks::Phase;

std::int64_t Join(unsigned low, unsigned high) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32U) | low);
}

std::int64_t UnpackedSize(const unrar::HeaderDataEx& header) {
  return Join(header.UnpSize, header.UnpSizeHigh);
}

std::u16string StoredName(const unrar::HeaderDataEx& header) {
  const wchar_t* name = header.FileNameW;
  return FromWide(std::wstring_view(name, wcsnlen(name, std::size(header.FileNameW))));
}

// The library cuts a longer stored name to its record's size: such an entry cannot be written
// under its own name.
bool NameWasCut(const unrar::HeaderDataEx& header) {
  return wcsnlen(header.FileNameW, std::size(header.FileNameW)) + 1 >= std::size(header.FileNameW);
}

std::u16string LastComponent(const std::u16string& path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

// The entry's time of last change: the stored file time, else its MS-DOS time (local).
std::int64_t EntryModified(const unrar::HeaderDataEx& header) {
  if (header.MtimeLow != 0 || header.MtimeHigh != 0) {
    return Join(header.MtimeLow, header.MtimeHigh);
  }
  FILETIME local = {};
  FILETIME utc = {};
  if (!DosDateTimeToFileTime(HIWORD(header.FileTime), LOWORD(header.FileTime), &local) ||
      !LocalFileTimeToFileTime(&local, &utc)) {
    return 0;
  }
  return Join(utc.dwLowDateTime, utc.dwHighDateTime);
}

// The file at the target path, when there is one (a folder there is no file to replace).
std::optional<ArchiveReplaceData> ExistingFile(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return ArchiveReplaceData{
      path, Join(data.nFileSizeLow, data.nFileSizeHigh),
      Join(data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime)};
}

// Whether the library, extracting the entry itself, would have made its file before the entry
// failed with `result`: everything but a refused password or format, checked before the file
// is made, and the tail of a file whose beginning is in another volume.
bool LibraryWouldHaveMade(const unrar::HeaderDataEx& header, int result) {
  if ((header.Flags & unrar::kSplitBefore) != 0) return false;
  return result != unrar::kBadPassword && result != unrar::kMissingPassword &&
         result != unrar::kUnknownFormat;
}

// What became of one entry of the extract call.
enum class Step { kDone, kFailed, kStop };

class RarArchive final : public Archive {
 public:
  RarArchive(const ArchiveSettings& settings, ArchiveEvents& events)
      : settings_(settings), events_(events) {}

  bool Open(const std::string& ansiArchivePath) override;
  bool Extract(const std::u16string& destination, bool restoreFolders) override;

 private:
  const UnrarFunctions* Library();
  // Opens the current archive with the callbacks in place; no handle when the library
  // cannot open or read it.
  HANDLE OpenArchive(const UnrarFunctions& f, unsigned mode, UnrarCallbacks& callbacks);
  std::int64_t CountUnpackedBytes(const UnrarFunctions& f, HANDLE archive);
  bool ExtractEntries(const UnrarFunctions& f, HANDLE archive, const std::u16string& folder,
                      bool restoreFolders, UnrarCallbacks& callbacks);
  Step ExtractEntry(const UnrarFunctions& f, HANDLE archive, const unrar::HeaderDataEx& header,
                    const std::u16string& folder, bool restoreFolders, UnrarCallbacks& callbacks,
                    ExtractionTargets& targets, ExtractedFiles& files);

  ArchiveSettings settings_;
  ArchiveEvents& events_;
  std::unique_ptr<UnrarLibrary> library_;
  bool hasArchive_ = false;
  std::string archivePath_;
  std::int64_t archiveBytesTotal_ = 0;
};

const UnrarFunctions* RarArchive::Library() {
  if (!library_) library_ = UnrarLibrary::Load(settings_.dllName);
  return library_ ? &library_->Functions() : nullptr;
}

HANDLE RarArchive::OpenArchive(const UnrarFunctions& f, unsigned mode, UnrarCallbacks& callbacks) {
  unrar::OpenArchiveDataEx data = {};
  data.ArcName = archivePath_.data();
  data.OpenMode = mode;
  // Given with the open call already: headers encrypted with a password are read inside it.
  data.Callback = &UnrarCallbacks::Dispatch;
  data.UserData = callbacks.UserData();
  const HANDLE archive = f.openArchiveEx(&data);
  if (archive == nullptr) return nullptr;
  if (data.OpenResult != unrar::kSuccess) {
    f.closeArchive(archive);
    return nullptr;
  }
  f.setCallback(archive, &UnrarCallbacks::Dispatch, callbacks.UserData());
  return archive;
}

bool RarArchive::Open(const std::string& ansiArchivePath) {
  const UnrarFunctions* f = Library();
  if (f == nullptr) return false;
  hasArchive_ = true;
  archivePath_ = ansiArchivePath;
  archiveBytesTotal_ = 0;
  UnrarCallbacks callbacks(events_, Phase::kListing, FromAnsi(archivePath_), 0);
  std::int64_t total = 0;
  {
    UnrarArchiveHandle archive(*f, OpenArchive(*f, unrar::kOpenForListing, callbacks));
    if (archive.Get() != nullptr) total = CountUnpackedBytes(*f, archive.Get());
  }
  callbacks.RethrowPending();
  archiveBytesTotal_ = total;
  return true;
}

// The unpacked bytes of the file entries; 0 when the listing does not reach the end.
std::int64_t RarArchive::CountUnpackedBytes(const UnrarFunctions& f, HANDLE archive) {
  const auto header = std::make_unique<unrar::HeaderDataEx>();
  std::int64_t total = 0;
  for (;;) {
    *header = {};
    const int read = f.readHeaderEx(archive, header.get());
    if (read == unrar::kEndOfArchive) return total;
    if (read != unrar::kSuccess) return 0;
    if ((header->Flags & unrar::kEntryIsFolder) == 0) total += UnpackedSize(*header);
    if (f.processFileW(archive, unrar::kSkip, nullptr, nullptr) != unrar::kSuccess) return 0;
  }
}

bool RarArchive::Extract(const std::u16string& destination, bool restoreFolders) {
  const UnrarFunctions* f = Library();
  if (f == nullptr || !hasArchive_) return false;
  std::u16string folder = destination;
  if (folder.empty() || folder.back() != u'\\') folder.push_back(u'\\');
  UnrarCallbacks callbacks(events_, Phase::kExtracting, FromAnsi(archivePath_), archiveBytesTotal_);
  bool extracted = false;
  {
    UnrarArchiveHandle archive(*f, OpenArchive(*f, unrar::kOpenForExtracting, callbacks));
    extracted = archive.Get() != nullptr &&
                ExtractEntries(*f, archive.Get(), folder, restoreFolders, callbacks);
  }
  callbacks.RethrowPending();
  return extracted;
}

bool RarArchive::ExtractEntries(const UnrarFunctions& f, HANDLE archive,
                                const std::u16string& folder, bool restoreFolders,
                                UnrarCallbacks& callbacks) {
  const auto header = std::make_unique<unrar::HeaderDataEx>();
  ExtractionTargets targets(folder);
  ExtractedFiles files;
  bool allExtracted = true;
  for (;;) {
    *header = {};
    callbacks.NextEntry();
    const int read = f.readHeaderEx(archive, header.get());
    if (callbacks.Interrupted()) return false;
    if (read == unrar::kEndOfArchive) return allExtracted;
    // A header that cannot be read leaves no way to the entries after it.
    if (read != unrar::kSuccess) return false;
    const Step step =
        ExtractEntry(f, archive, *header, folder, restoreFolders, callbacks, targets, files);
    if (step == Step::kStop || callbacks.Interrupted()) return false;
    if (step == Step::kFailed) {
      allExtracted = false;
      if (!settings_.forceTestToEnd) return false;
    }
  }
}

Step RarArchive::ExtractEntry(const UnrarFunctions& f, HANDLE archive,
                              const unrar::HeaderDataEx& header, const std::u16string& folder,
                              bool restoreFolders, UnrarCallbacks& callbacks,
                              ExtractionTargets& targets, ExtractedFiles& files) {
  const auto skip = [&](Step outcome) {
    return f.processFileW(archive, unrar::kSkip, nullptr, nullptr) == unrar::kSuccess ? outcome
                                                                                      : Step::kStop;
  };
  const std::u16string stored = StoredName(header);
  const bool isFolder = (header.Flags & unrar::kEntryIsFolder) != 0;
  // Links and file references are refused too: the library would resolve their targets
  // against its own current folder, not against the destination. So is a name cut short,
  // which would land under another name than the stored one.
  if (!StaysInsideDestination(stored) || header.RedirType != 0 || NameWasCut(header)) {
    return skip(Step::kFailed);
  }
  if (isFolder && !restoreFolders) return skip(Step::kDone);
  const std::u16string target = folder + (restoreFolders ? stored : LastComponent(stored));
  bool replacing = false;
  if (isFolder) {
    targets.NoteFolder(target);
  } else if (const auto existing =
                 targets.MayHoldFile(target) ? ExistingFile(target) : std::nullopt) {
    const ArchiveReplaceData incoming{stored, UnpackedSize(header), EntryModified(header)};
    ArchiveReplaceAction action = ArchiveReplaceAction::kSkip;
    events_.OnReplace(*existing, incoming, action);
    if (action == ArchiveReplaceAction::kCancel) return Step::kStop;
    if (action == ArchiveReplaceAction::kSkip) return skip(Step::kDone);
    replacing = true;
  }
  // The library only unpacks and checks the entry; its data comes through the callback and
  // is written here, beside the progress events.
  const ExtractedEntry entry{target, ExtractedAttributes(header.HostOS, header.FileAttr, isFolder),
                             Join(header.MtimeLow, header.MtimeHigh)};
  if (!isFolder) files.BeginFile(entry, replacing);
  callbacks.BeginData(stored, isFolder ? 0 : UnpackedSize(header), isFolder ? nullptr : &files);
  const int result = f.processFileW(archive, unrar::kTest, nullptr, nullptr);
  callbacks.EndData();
  if (isFolder) {
    return result == unrar::kSuccess && files.MakeFolder(entry) ? Step::kDone : Step::kFailed;
  }
  const bool written =
      files.EndFile(result == unrar::kSuccess, LibraryWouldHaveMade(header, result));
  targets.NoteFileWritten(target);
  return written ? Step::kDone : Step::kFailed;
}

}  // namespace

std::unique_ptr<Archive> Win32ArchiveFactory::Create(const ArchiveSettings& settings,
                                                     ArchiveEvents& events) {
  return std::make_unique<RarArchive>(settings, events);
}

}  // namespace kelvora::platform::win32
