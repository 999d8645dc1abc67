#pragma once

#include "lib/interface_language.h"
#include "platform/window_handle.h"

namespace kelvora::uninstall {

// The small window the removal runs in: a line of text and a progress bar.
class RemovalView {
 public:
  virtual ~RemovalView() = default;
  virtual void Open(lib::Language language) = 0;
  // Moves the bar (0 to 100) and handles the messages waiting, so the window stays alive.
  virtual void SetProgress(int percent) = 0;
  virtual void Close() = 0;
  // The owner of the boxes: the window while it is open, else the application's.
  virtual platform::WindowHandle MessageOwner() const = 0;
};

}  // namespace kelvora::uninstall
