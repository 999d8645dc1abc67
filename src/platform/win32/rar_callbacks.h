#pragma once

// The answers to the UnRAR library's callback during one open or extract call of the archive
// component: passwords, unpacked data and volume requests become the component's events.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>

#include "platform/archive.h"
#include "platform/win32/extracted_files.h"

namespace kelvora::platform::win32 {

class UnrarCallbacks {
 public:
  enum class Phase { kListing, kExtracting };

  // `archiveName` names the archive in password requests that concern no entry;
  // `archiveBytesTotal` is the total the progress events carry.
  UnrarCallbacks(ArchiveEvents& events, Phase phase, std::u16string archiveName,
                 std::int64_t archiveBytesTotal);

  // The function and the value to hand to the library. The callback never lets an exception
  // reach the library: it keeps it, abandons the library's operation and answers every later
  // call with the same, so the caller can close the archive and then rethrow it.
  static int CALLBACK Dispatch(UINT message, LPARAM userData, LPARAM p1, LPARAM p2) noexcept;
  LPARAM UserData() { return reinterpret_cast<LPARAM>(this); }

  // The library goes on to a new entry (reading its header, then unpacking it): a password is
  // given once per entry, since the library asks again, without end, after a wrong one.
  void NextEntry();
  // The data of this entry is unpacked now; progress events name it and count its bytes, and
  // each block then goes to `files` (when given) to be written.
  void BeginData(const std::u16string& storedName, std::int64_t entryBytesTotal,
                 ExtractedFiles* files);
  void EndData();

  // A handler cancelled a password request, or threw: the operation is over.
  bool Interrupted() const { return cancelled_ || pending_ != nullptr; }
  // Raises again what a handler threw inside the callback, if anything.
  void RethrowPending();

 private:
  int Handle(UINT message, LPARAM p1, LPARAM p2);
  template <typename Char>
  int AnswerPassword(Char* buffer, std::size_t capacity);
  // Raises the password event once per entry; false when cancelled or already given.
  bool AskPassword(std::string& password);
  int ReportData(const void* data, std::int64_t size);

  ArchiveEvents& events_;
  Phase phase_;
  std::u16string archiveName_;
  std::int64_t archiveBytesTotal_;
  std::int64_t archiveBytesDone_ = 0;
  bool inData_ = false;
  std::u16string entryName_;
  std::int64_t entryBytesTotal_ = 0;
  std::int64_t entryBytesDone_ = 0;
  ExtractedFiles* files_ = nullptr;
  bool passwordGiven_ = false;
  bool cancelled_ = false;
  std::exception_ptr pending_;
};

}  // namespace kelvora::platform::win32
