#pragma once

#include <windows.h>

#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// Painting off-screen: drawing goes to a bitmap the size of `area` (in the target's
// coordinates, which stay valid), copied to the target in one piece when the object goes.
// Nothing half-painted ever shows, so nothing flickers.
class BufferedDc {
 public:
  BufferedDc(HDC target, const RECT& area);
  ~BufferedDc();
  BufferedDc(const BufferedDc&) = delete;
  BufferedDc& operator=(const BufferedDc&) = delete;

  HDC Get() const { return dc_ ? dc_.Get() : target_; }

 private:
  HDC target_;
  RECT area_;
  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  HGDIOBJ replaced_ = nullptr;
};

// Paints the background of `child`'s parent under the child, into a device context in the
// child's client coordinates: the parent is asked for it with WM_PRINTCLIENT. This is how the
// program's transparent controls show the panel or form they sit on.
void PaintParentBackground(HWND child, HDC dc);

// Makes a common control (a progress bar, a button) paint off-screen: its WM_PAINT becomes a
// WM_PRINTCLIENT into a BufferedDc over the parent's background.
void EnableBufferedPaint(HWND control);

}  // namespace kelvora::platform::win32::forms
