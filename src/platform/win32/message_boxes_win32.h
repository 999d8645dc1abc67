/*
 * Declares the message box service that shows its requests through Win32.
 */
#pragma once

#include "platform/message_boxes.h"

namespace kelvora::platform::win32 {

class Win32MessageBoxes final : public MessageBoxes {
 public:
  int Show(const MessageBoxRequest& request) override;
};

}  // namespace kelvora::platform::win32
