#pragma once

#include <string>

#include "lib/event_log.h"
#include "platform/message_boxes.h"

namespace kelvora::lib {

// A run whose program could not be put together: the system refused its window class or its
// application window, so nothing was tested or changed and no window of its own can own a box.
struct StartFailure {
  std::u16string commandLine = {};  // as the system gave it, for the log
  std::u16string reason = {};       // the system's text for the error
  bool unattended = false;
  int exitCode = 0;             // the documented code for an error of the system
  std::u16string outcome = {};  // the words of the log's exit line
  std::u16string caption = {};  // of the box that names the error
};

// Ends such a run: the log gets the command line, the error (as its box, which only an
// interactive run shows) and the exit line. Answers the exit code.
int EndStartFailure(const StartFailure& failure, EventLog& log, platform::MessageBoxes& boxes);

}  // namespace kelvora::lib
