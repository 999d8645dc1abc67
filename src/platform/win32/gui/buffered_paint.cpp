#include "platform/win32/gui/buffered_paint.h"

#include <commctrl.h>

namespace kelvora::platform::win32::forms {

BufferedDc::BufferedDc(HDC target, const RECT& area) : target_(target), area_(area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
  if (!bitmap_) return;  // out of memory: paint straight onto the target instead
  dc_.Reset(CreateCompatibleDC(target));
  if (!dc_) return;
  replaced_ = SelectObject(dc_.Get(), bitmap_.Get());
  SetViewportOrgEx(dc_.Get(), -area.left, -area.top, nullptr);
}

BufferedDc::~BufferedDc() {
  if (!dc_) return;
  SetViewportOrgEx(dc_.Get(), 0, 0, nullptr);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
         dc_.Get(), 0, 0, SRCCOPY);
  SelectObject(dc_.Get(), replaced_);
}

void PaintParentBackground(HWND child, HDC dc) {
  HWND parent = GetParent(child);
  if (parent == nullptr) return;
  POINT origin = {0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT previous = {};
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

namespace {

constexpr UINT_PTR kBufferedPaintSubclass = 1;

LRESULT CALLBACK BufferedPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // erased with the rest, off-screen, in WM_PAINT
    case WM_PAINT: {
      const PaintSession paint(window);
      RECT client = {};
      GetClientRect(window, &client);
      const BufferedDc buffer(paint.Dc(), client);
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

void EnableBufferedPaint(HWND control) {
  SetWindowSubclass(control, BufferedPaintProc, kBufferedPaintSubclass, 0);
}

}  // namespace kelvora::platform::win32::forms
