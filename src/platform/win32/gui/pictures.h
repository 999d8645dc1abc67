#pragma once

#include <windows.h>

#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// A picture ready for GDI: a DIB section, with premultiplied alpha when it has transparent
// parts (drawn with AlphaBlend then), opaque otherwise.
struct Picture {
  UniqueBitmap bitmap;
  SIZE size = {};
  bool alpha = false;
};

// The picture of the program's resource `id`: a bitmap (RT_BITMAP; a 32-bit one keeps its
// alpha channel) or else a PNG kept as raw data (RT_RCDATA), decoded by the system's imaging
// component (WIC). Raises an OsError when there is neither or it does not decode.
Picture LoadPicture(HINSTANCE module, int id);

// Draws the picture at its own size with its top-left corner at (x, y).
void DrawPicture(HDC dc, const Picture& picture, int x, int y);

}  // namespace kelvora::platform::win32::forms
