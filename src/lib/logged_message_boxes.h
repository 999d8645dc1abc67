#pragma once

#include "lib/event_log.h"
#include "platform/message_boxes.h"

namespace kelvora::lib {

// Message boxes that also go to the run's log, as `Message box "<caption>": <text>`. In an
// unattended run no box is shown: each is only logged and answered as a box closed by its
// close button or Escape would be (OK; No where the box offers only Yes and No), so that no
// run with nobody at the screen ever waits for a person.
class LoggedMessageBoxes final : public platform::MessageBoxes {
 public:
  LoggedMessageBoxes(platform::MessageBoxes& boxes, EventLog& log, bool unattended)
      : boxes_(boxes), log_(log), unattended_(unattended) {}

  int Show(const platform::MessageBoxRequest& request) override;

 private:
  platform::MessageBoxes& boxes_;
  EventLog& log_;
  bool unattended_;
};

// The answer of a box that nobody pressed a button of.
int ClosedBoxAnswer(const platform::MessageBoxRequest& request);

}  // namespace kelvora::lib
