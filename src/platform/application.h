#pragma once

#include <memory>
#include <string>

#include "platform/gui.h"
#include "platform/window_handle.h"

namespace kelvora::platform {

// The application object: its own top-level window stands for the program on the taskbar
// and owns the start-up message boxes and every form; it runs the message loop.
class Application {
 public:
  virtual ~Application() = default;
  virtual WindowHandle Handle() const = 0;
  // Prepares the GUI thread (COM among it) before the first form.
  virtual void Initialize() = 0;
  // The text of the program's taskbar button, also the caption of error boxes.
  virtual void SetTitle(const std::u16string& title) = 0;
  virtual std::u16string Title() const = 0;

  // Creates a form owned by the application window; its OnCreate runs before this returns.
  virtual std::unique_ptr<gui::Form> CreateForm(const gui::FormSpec& spec,
                                                gui::FormEvents& events) = 0;
  // The message loop: runs until Terminate was called (the quit message arrived).
  virtual void Run() = 0;
  // Handles every message waiting now, then returns.
  virtual void ProcessMessages() = 0;
  // Asks the message loop to end (posts the quit message).
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
};

}  // namespace kelvora::platform
