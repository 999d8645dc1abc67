#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_digests.h"
#include "platform/file_system.h"
#include "startup/payload_records.h"

namespace kelvora::startup {

// The small window that shows a payload check taking time: the program's title and a bar.
class PayloadCheckWindow {
 public:
  virtual ~PayloadCheckWindow() = default;
  virtual void Show() = 0;
  // Moves the bar to done of total and lets the window paint and answer the system.
  virtual void SetPosition(std::uint64_t done, std::uint64_t total) = 0;
  virtual void Close() = 0;
};

// A check still running after this long shows its window (in an interactive run).
inline constexpr std::uint64_t kPayloadCheckWindowDelayMs = 1000;

struct PayloadCheckServices {
  const platform::FileSystem& files;
  platform::FileDigests& digests;
  const platform::Clock& clock;
  // Null in an unattended run: nothing is shown.
  PayloadCheckWindow* window = nullptr;
};

// The first payload file that is not what Setup.ini records.
struct PayloadDifference {
  std::u16string file;      // the full path
  std::u16string expected;  // "size 1234" or "SHA-256 <64 digits>"
  std::u16string found;     // the same for what is there, or why it could not be read
  bool operator==(const PayloadDifference&) const = default;
};

struct PayloadCheckResult {
  std::optional<PayloadDifference> difference;
  std::uint64_t bytesDigested = 0;
  std::uint64_t milliseconds = 0;
  // False when the records hold digests but the system has no SHA-256 to compare them with.
  bool digestsCompared = true;
};

// Compares the payload files in setupDir with their records: every recorded size first, in the
// records' order, and only when all sizes match, every recorded digest, so that a file cut short
// is found without reading anything. Stops at the first difference.
PayloadCheckResult ComparePayload(const std::u16string& setupDir,
                                  const std::vector<PayloadRecord>& records,
                                  PayloadCheckServices services);

}  // namespace kelvora::startup
