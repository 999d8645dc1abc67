/*
 * Answers the UnRAR library's callback during one open or extract run. Dispatch recovers the
 * object from the user data, and Handle routes the message to a password answer, a data report or
 * a volume answer. NextEntry, called before an entry's header is read, permits one more password
 * request; BeginData and EndData enclose the unpacking and decide whether blocks are counted and
 * written. After a cancel or an exception, further messages get the abandon answer, and the caller
 * rethrows once the archive is closed.
 */
#include "platform/win32/rar_callbacks.h"

#include <utility>

#include "platform/win32/rar_library_api.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// Clears the password wherever the callback held it, however the handler returns.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& secret) : secret_(secret) {}
  ~WipeOnExit() {
    // SecureZeroMemory, because a plain fill of memory about to be released may be optimized away;
    // clear alone would leave the characters in place.
    if (!secret_.empty()) SecureZeroMemory(secret_.data(), secret_.size());
    secret_.clear();
  }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& secret_;
};

// The password into the library's buffer, in its wide or its ANSI form; false when it does
// not fit.
bool CopyPassword(const std::string& password, wchar_t* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return false;
  buffer[0] = L'\0';
  if (password.empty()) return true;
  // One place is held back for the terminator: a capacity of 128 leaves room for 127 characters. A
  // result of 0 for a password that is not empty counts as a failure.
  const std::size_t written = FromAnsiInto(password, {buffer, capacity - 1});
  if (written == 0) return false;
  buffer[written] = L'\0';
  return true;
}

bool CopyPassword(const std::string& password, char* buffer, std::size_t capacity) {
  // Equal sizes are refused too, since the terminator needs a place: 127 characters fit a capacity
  // of 128, 128 do not.
  if (buffer == nullptr || password.size() >= capacity) return false;
  password.copy(buffer, password.size());
  buffer[password.size()] = '\0';
  return true;
}

}  // namespace

UnrarCallbacks::UnrarCallbacks(ArchiveEvents& events, Phase phase, std::u16string archiveName,
                               std::int64_t archiveBytesTotal)
    : events_(events),
      phase_(phase),
      archiveName_(std::move(archiveName)),
      archiveBytesTotal_(archiveBytesTotal) {}

int CALLBACK UnrarCallbacks::Dispatch(UINT message, LPARAM userData, LPARAM p1,
                                      LPARAM p2) noexcept {
  auto* self = reinterpret_cast<UnrarCallbacks*>(userData);
  if (self == nullptr) return unrar::kNotHandled;
  if (self->Interrupted()) return unrar::kAbandon;
  try {
    return self->Handle(message, p1, p2);
  } catch (...) {
    self->pending_ = std::current_exception();
    return unrar::kAbandon;
  }
}

void UnrarCallbacks::NextEntry() { passwordGiven_ = false; }

// Restarts the entry's byte count but not the archive's: after an entry of 300 bytes, one of 100
// ends with 100 done for the entry and 400 for the archive.
void UnrarCallbacks::BeginData(const std::u16string& storedName, std::int64_t entryBytesTotal,
                               ExtractedFiles* files) {
  inData_ = true;
  files_ = files;
  entryName_ = storedName;
  entryBytesTotal_ = entryBytesTotal;
  entryBytesDone_ = 0;
}

void UnrarCallbacks::EndData() {
  inData_ = false;
  files_ = nullptr;
}

void UnrarCallbacks::RethrowPending() {
  // The exchange empties pending_ before the throw, so a second call does not raise the same
  // exception again.
  if (pending_ != nullptr) std::rethrow_exception(std::exchange(pending_, nullptr));
}

int UnrarCallbacks::Handle(UINT message, LPARAM p1, LPARAM p2) {
  switch (message) {
    case unrar::kNeedPasswordWide:
      return AnswerPassword(reinterpret_cast<wchar_t*>(p1), static_cast<std::size_t>(p2));
    case unrar::kNeedPassword:
      return AnswerPassword(reinterpret_cast<char*>(p1), static_cast<std::size_t>(p2));
    case unrar::kProcessData:
      return ReportData(reinterpret_cast<const void*>(p1), static_cast<std::int64_t>(p2));
    case unrar::kChangeVolume:
    case unrar::kChangeVolumeWide:
      // Never wait for a volume that is not there; a volume that was found may be read.
      return p2 == unrar::kVolumeAsk ? unrar::kAbandon : unrar::kContinue;
    default:
      return unrar::kNotHandled;
  }
}

template <typename Char>
int UnrarCallbacks::AnswerPassword(Char* buffer, std::size_t capacity) {
  std::string password;
  const WipeOnExit wipe(password);
  if (!AskPassword(password)) return unrar::kAbandon;
  return CopyPassword(password, buffer, capacity) ? unrar::kContinue : unrar::kAbandon;
}

bool UnrarCallbacks::AskPassword(std::string& password) {
  // A second request for the same entry is refused without setting cancelled_, so Interrupted
  // stays false and the caller may still go on to later entries.
  if (passwordGiven_) return false;
  passwordGiven_ = true;
  bool cancel = false;
  events_.OnPasswordRequired(phase_ == Phase::kListing, inData_ ? entryName_ : archiveName_,
                             password, cancel);
  if (cancel) cancelled_ = true;
  return !cancel;
}

int UnrarCallbacks::ReportData(const void* data, std::int64_t size) {
  // Blocks outside BeginData and EndData, or during a listing, are accepted but neither counted
  // nor written.
  if (phase_ != Phase::kExtracting || !inData_) return unrar::kContinue;
  entryBytesDone_ += size;
  archiveBytesDone_ += size;
  events_.OnProgress(entryName_, archiveBytesTotal_, archiveBytesDone_, entryBytesTotal_,
                     entryBytesDone_);
  // After the event, as the library itself writes a block only once it has reported it.
  if (files_ != nullptr && size > 0) files_->Write(data, static_cast<std::size_t>(size));
  return unrar::kContinue;
}

}  // namespace kelvora::platform::win32
