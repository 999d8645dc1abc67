#pragma once

#include <cstdint>
#include <string>

#include "install/installation.h"
#include "lib/event_log.h"
#include "platform/calendar.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace kelvora::install {

// What the installation knows of itself once its files are in place, for the uninstall entry.
struct InstalledProductFacts {
  std::u16string installDate;         // the local date of the installation, "YYYYMMDD"
  std::uint32_t estimatedSizeKb = 0;  // what was installed, in kilobytes rounded up
  std::u16string sponsorHost;         // the product's web site; none written when empty
};

// The date as the uninstall entry's InstallDate holds it: "YYYYMMDD", zeros filled in.
std::u16string InstallDateText(const platform::CalendarDate& date);
// Kilobytes of 1024 bytes, rounded up; past the largest 32-bit number it stays there.
std::uint32_t KilobytesRoundedUp(std::uint64_t bytes);

// What the installed product and the system are told about it, in this order: the product's
// "Config.INI" in the installation folder (where its links are, the interface language), its
// entry among the system's installed programs, and the installation folder under the maker's
// key. A value or key that cannot be written raises OsError with the system's text, and
// nothing after it is written; every key and the INI writer are released on every path. Each
// value written goes to the log, one line each.
void WriteProductRecords(const InstallationRequest& request, const InstalledProductFacts& facts,
                         platform::Shell& shell, platform::IniFiles& iniFiles,
                         platform::Registry& registry,
                         lib::EventLog& log = lib::EventLog::Nowhere());

}  // namespace kelvora::install
