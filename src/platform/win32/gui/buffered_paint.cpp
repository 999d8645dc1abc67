/*
 * Drawing goes to a memory bitmap and reaches the target in one copy. A BufferedDc borrows a
 * device context from an OffscreenSurface, its own or a kept one, shifts its origin so that target
 * coordinates still hold, and copies the result out in its destructor. The subclass procedure
 * paints whole controls this way, the parent's background first and the control over it. Without a
 * bitmap, drawing goes straight to the target.
 */
#include "platform/win32/gui/buffered_paint.h"

#include <commctrl.h>

namespace kelvora::platform::win32::forms {

OffscreenSurface::~OffscreenSurface() { Release(); }

void OffscreenSurface::Release() {
  // The bitmap leaves the device context before either of them is deleted.
  if (dc_) SelectObject(dc_.Get(), replaced_);
  dc_.Reset();
  bitmap_.Reset();
  replaced_ = nullptr;
  width_ = height_ = bitsPerPixel_ = 0;
}

HDC OffscreenSurface::Prepare(HDC target, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const int bitsPerPixel = GetDeviceCaps(target, BITSPIXEL) * GetDeviceCaps(target, PLANES);
  // A larger surface serves smaller areas, but growth in one direction makes it anew at just the
  // size asked for: after 300 × 20, a request for 200 × 30 leaves 200 × 30.
  if (dc_ && width <= width_ && height <= height_ && bitsPerPixel == bitsPerPixel_) {
    return dc_.Get();
  }
  Release();
  bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
  if (!bitmap_) return nullptr;  // out of memory: the caller paints straight onto the target
  dc_.Reset(CreateCompatibleDC(target));
  if (!dc_) {
    bitmap_.Reset();
    return nullptr;
  }
  replaced_ = SelectObject(dc_.Get(), bitmap_.Get());
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  return dc_.Get();
}

BufferedDc::BufferedDc(HDC target, const RECT& area) : target_(target), area_(area) { Begin(own_); }

BufferedDc::BufferedDc(HDC target, const RECT& area, OffscreenSurface& kept)
    : target_(target), area_(area) {
  Begin(kept);
}

void BufferedDc::Begin(OffscreenSurface& surface) {
  dc_ = surface.Prepare(target_, area_.right - area_.left, area_.bottom - area_.top);
  if (dc_ == nullptr) return;
  // Whatever the drawing selects or clips stays out of the next paint on a kept surface.
  saved_ = SaveDC(dc_);
  // For an area starting at (10, 5), the target's point (10, 5) lands on the bitmap's pixel (0,
  // 0).
  SetViewportOrgEx(dc_, -area_.left, -area_.top, nullptr);
}

BufferedDc::~BufferedDc() {
  if (dc_ == nullptr) return;
  // This also undoes the shifted origin, so that (0, 0) in the copy below is the bitmap's corner.
  RestoreDC(dc_, saved_);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, dc_, 0,
         0, SRCCOPY);
}

void PaintParentBackground(HWND child, HDC dc) {
  HWND parent = GetParent(child);
  if (parent == nullptr) return;
  POINT origin = {0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT previous = {};
  // For a child at (20, 30) in its parent the origin moves by (-20, -30), on top of the shift a
  // BufferedDc has already set.
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

namespace {

constexpr UINT_PTR kBufferedPaintSubclass = 1;

LRESULT CALLBACK BufferedPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR surface) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // erased with the rest, off-screen, in WM_PAINT
    case WM_PAINT: {
      const PaintSession paint(window);
      RECT client = {};
      GetClientRect(window, &client);
      // Declared after `paint` and so destroyed before it: the copy to the window must come before
      // EndPaint.
      const BufferedDc buffer(paint.Dc(), client, *reinterpret_cast<OffscreenSurface*>(surface));
      PaintParentBackground(window, buffer.Get());
      DefSubclassProc(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer.Get()),
                      PRF_CLIENT | PRF_ERASEBKGND);
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, BufferedPaintProc, kBufferedPaintSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void EnableBufferedPaint(HWND control, OffscreenSurface& surface) {
  SetWindowSubclass(control, BufferedPaintProc, kBufferedPaintSubclass,
                    reinterpret_cast<DWORD_PTR>(&surface));
}

}  // namespace kelvora::platform::win32::forms
