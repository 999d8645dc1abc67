#pragma once

#include <string>

#include "platform/window_handle.h"

namespace kelvora::platform {

// The application object: its own top-level window stands for the program on the taskbar
// and owns the start-up message boxes.
class Application {
 public:
  virtual ~Application() = default;
  virtual WindowHandle Handle() const = 0;
  virtual void Initialize() = 0;
  // The text of the program's taskbar button.
  virtual void SetTitle(const std::u16string& title) = 0;
  virtual std::u16string Title() const = 0;
};

}  // namespace kelvora::platform
