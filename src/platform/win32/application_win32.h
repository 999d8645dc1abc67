#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/message_boxes.h"

namespace kelvora::platform::win32 {

// The application window: a zero-sized top-level window that stands for the program on the
// taskbar, owns the start-up message boxes and later the wizard. Restoring or activating it
// brings forward whatever window of the program was active last.
// Whether the application window, which stands for the program on the taskbar, is shown: a
// run with nobody at the screen shows no window at all.
enum class ApplicationWindow { kShown, kHidden };

class Win32Application final : public Application {
 public:
  explicit Win32Application(ApplicationWindow shown = ApplicationWindow::kShown);
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;

  WindowHandle Handle() const override;
  void Initialize() override;
  void SetTitle(const std::u16string& title) override;
  std::u16string Title() const override;
  std::unique_ptr<gui::Form> CreateForm(const gui::FormSpec& spec,
                                        gui::FormEvents& events) override;
  void Run() override;
  void ProcessMessages() override;
  void Terminate() override;
  bool Terminated() const override;

  // Where the forms' handlers report an error they raised: these boxes instead of a plain
  // system box (so that the error also reaches the run's log).
  void ReportHandlerErrorsTo(MessageBoxes& boxes) { handlerErrorBoxes_ = &boxes; }

 private:
  struct Window;
  std::unique_ptr<Window> window_;
  MessageBoxes* handlerErrorBoxes_ = nullptr;
};

}  // namespace kelvora::platform::win32
