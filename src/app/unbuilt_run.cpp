#include "app/unbuilt_run.h"

#include "lib/run_log.h"
#include "platform/os_error.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/log_files_win32.h"
#include "platform/win32/message_boxes_win32.h"

namespace kelvora::app {

int EndUnbuiltRun(lib::StartFailure failure, const std::optional<std::u16string>& logSwitch,
                  const std::u16string& programName, const std::exception& error) noexcept {
  try {
    platform::win32::Win32LogFiles files;
    platform::win32::Win32Clock clock;
    platform::win32::Win32MessageBoxes boxes;
    lib::RunLog runLog = lib::OpenRunLog(logSwitch, files, clock, programName);
    failure.reason = platform::ErrorText(error);
    return lib::EndStartFailure(failure, runLog.log, boxes);
  } catch (...) {
    // Out of memory on the way out: the code alone tells how the run ended.
  }
  return failure.exitCode;
}

}  // namespace kelvora::app
