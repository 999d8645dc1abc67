/*
 * Compares payload files with their recorded sizes and digests and reports the first mismatch,
 * with the bytes read and the time taken. ComparePayload hands the work to a PayloadComparison,
 * which goes through the records twice: a cheap pass over sizes, then a pass that reads file
 * contents. During the second pass each piece read advances a DelayedWindow, which opens the
 * progress window only if the reading lasts long enough.
 */
#include "startup/payload_check.h"

#include <algorithm>

#include "lib/integer_text.h"
#include "platform/os_error.h"

namespace kelvora::startup {
namespace {

std::u16string SizeText(std::uint64_t size) { return u"size " + lib::DecimalText(size); }
std::u16string DigestText(const platform::Sha256Digest& digest) {
  return u"SHA-256 " + Sha256Text(digest);
}

// The window, once it shows, goes with the check on every path.
class DelayedWindow {
 public:
  // The delay counts from this construction, which comes after the size pass, not from the start
  // of ComparePayload.
  DelayedWindow(PayloadCheckServices& s, std::uint64_t total)
      : s_(s), total_(total), start_(s.clock.Milliseconds()) {}
  ~DelayedWindow() {
    // Close is called only after a Show that returned, so a quick check never touches the window.
    if (shown_) s_.window->Close();
  }
  DelayedWindow(const DelayedWindow&) = delete;
  DelayedWindow& operator=(const DelayedWindow&) = delete;

  void Advance(std::uint64_t done) {
    if (s_.window == nullptr) return;
    // The clock is looked at only when a piece has been read. With the delay of 1000 ms and pieces
    // ending at 400, 900 and 1300 ms, the window opens at 1300.
    if (!shown_ && s_.clock.Milliseconds() - start_ >= kPayloadCheckWindowDelayMs) {
      s_.window->Show();
      shown_ = true;
    }
    if (shown_) s_.window->SetPosition(done, total_);
  }

 private:
  PayloadCheckServices& s_;
  std::uint64_t total_;
  std::uint64_t start_;
  bool shown_ = false;
};

// Holds references to the directory, records and services, so it must not outlive the
// ComparePayload call that owns or receives them.
class PayloadComparison {
 public:
  PayloadComparison(const std::u16string& dir, const std::vector<PayloadRecord>& records,
                    PayloadCheckServices& s)
      : dir_(dir), records_(records), s_(s) {}

  std::optional<PayloadDifference> Run() {
    for (const PayloadRecord& record : records_) {
      if (auto difference = CompareSize(record)) return difference;
    }
    // Asked before SHA-256 availability, so that records with sizes alone leave digestsCompared
    // true even on a system without SHA-256.
    const bool anyDigest = std::any_of(records_.begin(), records_.end(),
                                       [](const PayloadRecord& r) { return r.sha256.has_value(); });
    if (!anyDigest) return std::nullopt;
    // A system without SHA-256 is not a difference: the sizes have matched, and the flag tells the
    // caller that the digests were left out.
    if (!s_.digests.Sha256Available()) {
      digestsCompared_ = false;
      return std::nullopt;
    }
    DelayedWindow window(s_, BytesToDigest());
    for (const PayloadRecord& record : records_) {
      if (!record.sha256) continue;
      if (auto difference = CompareDigest(record, window)) return difference;
    }
    return std::nullopt;
  }

  std::uint64_t BytesDigested() const { return digested_; }
  bool DigestsCompared() const { return digestsCompared_; }

 private:
  std::optional<PayloadDifference> CompareSize(const PayloadRecord& record) const {
    if (!record.size) return std::nullopt;
    const std::optional<std::uint64_t> size = s_.files.FileSize(dir_ + record.name);
    // Both sides are optional. A missing file gives an empty size, which never equals a recorded
    // one, not even a recorded 0.
    if (size == record.size) return std::nullopt;
    return PayloadDifference{dir_ + record.name, SizeText(*record.size),
                             size ? SizeText(*size) : u"no file"};
  }

  std::uint64_t BytesToDigest() const {
    std::uint64_t total = 0;
    for (const PayloadRecord& record : records_) {
      // A file whose size cannot be had counts as 0 here; the total only scales the bar, and the
      // digest pass reports an unreadable file itself.
      if (record.sha256) total += s_.files.FileSize(dir_ + record.name).value_or(0);
    }
    return total;
  }

  std::optional<PayloadDifference> CompareDigest(const PayloadRecord& record,
                                                 DelayedWindow& window) {
    const std::u16string path = dir_ + record.name;
    platform::Sha256Digest found{};
    try {
      const std::unique_ptr<platform::FileDigest> file = s_.digests.OpenSha256(path);
      // A piece of 0 bytes marks the end of the file. The running total spans all files, so the
      // bar does not restart with each one.
      while (const std::size_t piece = file->DigestNextPiece()) {
        digested_ += piece;
        window.Advance(digested_);
      }
      found = file->Finish();
    } catch (const platform::OsError& error) {
      // A failed open or read becomes an ordinary difference with the reason as its found text.
      // Exceptions other than OsError pass through, and the window still closes on the way.
      return PayloadDifference{path, DigestText(*record.sha256),
                               u"a file that cannot be read: " + platform::ErrorText(error)};
    }
    if (found == *record.sha256) return std::nullopt;
    return PayloadDifference{path, DigestText(*record.sha256), DigestText(found)};
  }

  const std::u16string& dir_;
  const std::vector<PayloadRecord>& records_;
  PayloadCheckServices& s_;
  std::uint64_t digested_ = 0;
  bool digestsCompared_ = true;
};

}  // namespace

PayloadCheckResult ComparePayload(const std::u16string& setupDir,
                                  const std::vector<PayloadRecord>& records,
                                  PayloadCheckServices services) {
  const std::uint64_t start = services.clock.Milliseconds();
  PayloadComparison comparison(setupDir, records, services);
  PayloadCheckResult result;
  result.difference = comparison.Run();
  result.bytesDigested = comparison.BytesDigested();
  result.digestsCompared = comparison.DigestsCompared();
  result.milliseconds = services.clock.Milliseconds() - start;
  return result;
}

}  // namespace kelvora::startup
