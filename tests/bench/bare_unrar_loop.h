#pragma once

// The UnRAR library driven by the shortest loop that extracts an archive: its callback only
// answers the password, and nothing is done between entries. The benchmarks measure the
// installation's work against it.
#include <cstdint>
#include <string>

#include "platform/win32/rar_library.h"

namespace kelvora::bench {

struct BareCounts {
  int entries = 0;
  std::int64_t bytes = 0;
  bool ok = true;
};

// Lists the archive at `ansiPath` (as the archive component's open call does), then extracts
// every entry to `destination` + its stored name. `destination` ends with a backslash.
BareCounts BareListAndExtract(const platform::win32::UnrarFunctions& f, std::string ansiPath,
                              const std::wstring& destination, const std::string& password);

}  // namespace kelvora::bench
