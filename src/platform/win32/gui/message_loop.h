#pragma once

#include <windows.h>

#include <vector>

namespace kelvora::platform::win32::forms {

// Hands on one message of the GUI thread: the keys a form handles itself go to that form,
// everything else is translated and dispatched. Every message loop of the program uses it.
void DispatchThreadMessage(MSG& msg);

// The visible, enabled top-level windows of the calling thread, `keep` excepted, disabled
// for the life of the object (while a form is shown modally), then enabled again.
class ThreadWindowsDisabled {
 public:
  explicit ThreadWindowsDisabled(HWND keep);
  ~ThreadWindowsDisabled();
  ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
  ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

  // Enables them again now; the destructor then has nothing left to do.
  void Restore();

 private:
  std::vector<HWND> disabled_;
};

}  // namespace kelvora::platform::win32::forms
