#pragma once

// The RAR archive component: opens an archive to list it and count its unpacked bytes, then
// extracts every entry of it, answering the unpacking library's questions through events.
#include <cstdint>
#include <memory>
#include <string>

namespace kelvora::platform {

// What the component knows of a file on disk or of an entry in the archive.
struct ArchiveReplaceData {
  std::u16string fileName;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // file time: 100-ns intervals since 1601-01-01 (UTC)
};

// What to do with an entry whose target file exists; the order is the component's own.
enum class ArchiveReplaceAction { kCancel, kOverwrite, kSkip };

// The component's events, raised synchronously on the calling thread from within its calls.
class ArchiveEvents {
 public:
  virtual ~ArchiveEvents() = default;
  // A password is needed: for the headers while listing (headerPassword true) or for an
  // entry's data while extracting. `cancel` starts false; true abandons the archive.
  virtual void OnPasswordRequired(bool headerPassword, const std::u16string& fileName,
                                  std::string& newPassword, bool& cancel) = 0;
  // Before an entry is extracted onto a file that exists. `action` starts as kSkip.
  virtual void OnReplace(const ArchiveReplaceData& existing, const ArchiveReplaceData& incoming,
                         ArchiveReplaceAction& action) = 0;
  // For every block of unpacked data. `fileName` is the entry's stored path (relative, with
  // backslashes); the archive figures count the current extract call over all its entries.
  virtual void OnProgress(const std::u16string& fileName, std::int64_t archiveBytesTotal,
                          std::int64_t archiveBytesDone, std::int64_t fileBytesTotal,
                          std::int64_t fileBytesDone) = 0;
};

struct ArchiveSettings {
  std::u16string dllName;  // the unpacking library, loaded by name on first use
  // After an entry fails, go on with the next ones and report the failure at the end.
  bool forceTestToEnd = false;
  bool readMultiVolumeToEnd = false;
  bool autoNextVolumeOnList = true;
};

class Archive {
 public:
  virtual ~Archive() = default;
  // Loads the library when not loaded yet, lists the archive (full path in the system's ANSI
  // code page) skipping its data, sums the entries' unpacked sizes and makes it the current
  // archive. False only when the library cannot be loaded or lacks a required function.
  virtual bool Open(const std::string& ansiArchivePath) = 0;
  // Extracts every entry of the current archive under the destination (a backslash is added
  // when missing), recreating the stored folders when restoreFolders is set. True only when
  // the archive was opened and read and every entry was extracted without error. An entry
  // whose stored path would land outside the destination, a link, and an entry whose name the
  // library cut short are never written and count as failed entries.
  virtual bool Extract(const std::u16string& destination, bool restoreFolders) = 0;
};

// Makes components; the library stays loaded while a component that loaded it lives.
class ArchiveFactory {
 public:
  virtual ~ArchiveFactory() = default;
  virtual std::unique_ptr<Archive> Create(const ArchiveSettings& settings,
                                          ArchiveEvents& events) = 0;
};

}  // namespace kelvora::platform
