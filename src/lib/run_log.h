#pragma once

#include <optional>
#include <string>

#include "lib/event_log.h"
#include "platform/clock.h"
#include "platform/log_file.h"

namespace kelvora::lib {

// The log a run was asked for with /LOG.
struct RunLog {
  EventLog log;  // writes nowhere when none was asked for or it could not be created
  // The file asked for and why it could not be created: the run must end before doing
  // anything. E.g. "C:\Logs\setup.log (a folder stands there)".
  std::optional<std::u16string> unwritable;
  // The file asked for is held open by another program, perhaps another copy of this one.
  bool inUse = false;
};

// How many names a run tries for its log in the temporary folder before it gives up.
inline constexpr int kTemporaryLogNames = 100;

// Opens the log: `logSwitch` unset keeps none; empty, a new file in the temporary folder named
// after the program, the local time and the process, "<program> 2026-12-16 10-30-00 4242.log"
// (then "... 4242-2.log" and on while a name is taken); otherwise that file, an ordinary one
// replaced. An error the system raises while the file is opened leaves the run without a log
// too, `unwritable` saying why: the run still ends in order.
RunLog OpenRunLog(const std::optional<std::u16string>& logSwitch, platform::LogFiles& files,
                  const platform::Clock& clock, const std::u16string& programName);

}  // namespace kelvora::lib
