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
  // The file asked for, when it could not be created: the run must end before doing anything.
  std::optional<std::u16string> unwritable;
};

// Opens the log: `logSwitch` unset keeps none; empty, a new file in the user's temporary
// folder named after the program and the local time ("<program> 2026-12-16 10-30-00.log");
// otherwise that file, made anew.
RunLog OpenRunLog(const std::optional<std::u16string>& logSwitch, platform::LogFiles& files,
                  const platform::Clock& clock, const std::u16string& programName);

}  // namespace kelvora::lib
