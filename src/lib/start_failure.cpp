/*
 * Ends a run that failed before it had a window, logging in a fixed order: command line, error,
 * exit line. The exit code is only returned; ending the process is left to the caller.
 */
#include "lib/start_failure.h"

#include "lib/integer_text.h"
#include "lib/logged_message_boxes.h"

namespace kelvora::lib {

int EndStartFailure(const StartFailure& failure, EventLog& log, platform::MessageBoxes& boxes) {
  log.Write(u"Command line: " + failure.commandLine);
  LoggedMessageBoxes logged(boxes, log, failure.unattended);
  // With no owner window to disable, kTaskModal blocks the thread's other top-level windows
  // instead. The answer is dropped, as OK is the only button.
  logged.Show({.owner = platform::kNoWindow,
               .text = u"The program cannot start: " + failure.reason,
               .caption = failure.caption,
               .flags = platform::mb::kOk | platform::mb::kIconError | platform::mb::kTaskModal,
               .languageId = std::nullopt});
  log.Write(u"Exit code " + DecimalText(failure.exitCode) + u": " + failure.outcome);
  return failure.exitCode;
}

}  // namespace kelvora::lib
