#pragma once

#include <windows.h>

#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// An off-screen bitmap with its memory device context, kept from one paint to the next by a
// control that paints often (a progress bar moves a hundred times per archive): made again
// only when the size it must cover grows or the target's kind changes.
class OffscreenSurface {
 public:
  OffscreenSurface() = default;
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  // A memory device context drawing onto a bitmap of at least width × height pixels that
  // suits `target`; nullptr when none can be made.
  HDC Prepare(HDC target, int width, int height);

 private:
  void Release();

  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  HGDIOBJ replaced_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
};

// Painting off-screen: drawing goes to a bitmap the size of `area` (in the target's
// coordinates, which stay valid), copied to the target in one piece when the object goes.
// Nothing half-painted ever shows, so nothing flickers. The bitmap is made for this paint,
// or taken from a surface the caller keeps; the device context's state is put back afterwards
// either way.
class BufferedDc {
 public:
  BufferedDc(HDC target, const RECT& area);
  BufferedDc(HDC target, const RECT& area, OffscreenSurface& kept);
  ~BufferedDc();
  BufferedDc(const BufferedDc&) = delete;
  BufferedDc& operator=(const BufferedDc&) = delete;

  HDC Get() const { return dc_ != nullptr ? dc_ : target_; }

 private:
  void Begin(OffscreenSurface& surface);

  HDC target_;
  RECT area_;
  OffscreenSurface own_;
  HDC dc_ = nullptr;
  int saved_ = 0;
};

// Paints the background of `child`'s parent under the child, into a device context in the
// child's client coordinates: the parent is asked for it with WM_PRINTCLIENT. This is how the
// program's transparent controls show the panel or form they sit on.
void PaintParentBackground(HWND child, HDC dc);

// Makes a common control (a progress bar, a button) paint off-screen: its WM_PAINT becomes a
// WM_PRINTCLIENT into `surface` over the parent's background. The surface must outlive the
// control's window.
void EnableBufferedPaint(HWND control, OffscreenSurface& surface);

}  // namespace kelvora::platform::win32::forms
