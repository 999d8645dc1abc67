/*
 * Goes through one archive twice with the raw UnRAR functions: a listing pass that skips over the
 * entries, then an extracting pass that writes them out. Both passes open the archive with the
 * same callback, which reaches the password through the user-data value. Entries and bytes are
 * added up in the second pass only, and a failure to open or to read a header discards them and
 * returns zeros with ok false.
 */
#include "bare_unrar_loop.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/win32/rar_library_api.h"

namespace kelvora::bench {
namespace {

namespace unrar = platform::win32::unrar;

int CALLBACK BareCallback(UINT message, LPARAM userData, LPARAM p1, LPARAM p2) noexcept {
  if (message == unrar::kNeedPasswordWide) {
    const auto* password = reinterpret_cast<const std::string*>(userData);
    auto* buffer = reinterpret_cast<wchar_t*>(p1);
    // One place is kept for the terminator: with p2 = 128, a 200-character password is cut to 127.
    const auto size = std::min<std::size_t>(password->size(), static_cast<std::size_t>(p2) - 1);
    std::copy_n(password->begin(), size, buffer);
    buffer[size] = L'\0';
    return unrar::kContinue;
  }
  // Refusing a request for a missing volume makes the operation fail instead of asking again.
  if ((message == unrar::kChangeVolume || message == unrar::kChangeVolumeWide) &&
      p2 == unrar::kVolumeAsk) {
    return unrar::kAbandon;
  }
  return message == unrar::kProcessData ? unrar::kContinue : unrar::kNotHandled;
}

}  // namespace

BareCounts BareListAndExtract(const platform::win32::UnrarFunctions& f, std::string ansiPath,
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
      // A failed entry clears ok but the loop goes on, and the entry still counts below.
      if (f.processFileW(archive.Get(), unrar::kExtract, nullptr, target.data()) != 0) {
        counts.ok = false;
      }
      ++counts.entries;
      // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
      counts.bytes += static_cast<std::int64_t>(header->UnpSizeHigh) << 32 | header->UnpSize;
    }
  }
  return counts;
}

}  // namespace kelvora::bench
