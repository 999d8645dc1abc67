#pragma once

// Move-only owners of GDI objects and device contexts, beside the kernel and window handles
// of scoped_handles.h.
#include <windows.h>

#include <utility>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

// Fonts, brushes, bitmaps and pens: each is deleted with DeleteObject once it is no longer
// selected into a device context (SelectedObject below puts the old one back first).
template <typename T>
struct GdiObjectTraits {
  static T Invalid() { return nullptr; }
  static void Close(T object) { DeleteObject(object); }
};

using UniqueFont = Scoped<HFONT, GdiObjectTraits<HFONT>>;
using UniqueBrush = Scoped<HBRUSH, GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = Scoped<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniquePen = Scoped<HPEN, GdiObjectTraits<HPEN>>;

// A memory device context (CreateCompatibleDC).
struct MemoryDcTraits {
  static HDC Invalid() { return nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};
using UniqueMemoryDc = Scoped<HDC, MemoryDcTraits>;

// The device context of a window's client area (GetDC / ReleaseDC).
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  WindowDc(WindowDc&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&&) = delete;

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// One WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class PaintSession {
 public:
  explicit PaintSession(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
  ~PaintSession() { EndPaint(window_, &paint_); }
  PaintSession(const PaintSession&) = delete;
  PaintSession& operator=(const PaintSession&) = delete;

  HDC Dc() const { return paint_.hdc; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
};

// An object selected into a device context for the life of this guard; the one it replaced
// is selected back on destruction.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace kelvora::platform::win32
