#pragma once

#include <windows.h>

#include <array>

#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// A picture ready for GDI: a DIB section, with premultiplied alpha when it has transparent
// parts (drawn with AlphaBlend then), opaque otherwise.
struct Picture {
  UniqueBitmap bitmap;
  SIZE size = {};
  bool alpha = false;
};

// The display scales, in percent, that a picture of the program comes drawn at, in the order of
// their resource ids: the picture whose 100 % resource is `id` has at kPictureScales[i] the id
// `id + kPictureScaleIdStep * i` (res/resource_ids.h).
inline constexpr std::array<int, 4> kPictureScales = {100, 125, 150, 200};
inline constexpr int kPictureScaleIdStep = 1000;

// The picture of the program's resource `id` (its 100 % id) for a screen of `dpi`, at the size
// the forms give a 96-DPI length there (gui::ScaleLength of the 100 % width and height). It is
// the one drawn at the nearest scale at or above dpi / 96 (above the largest, the largest), as
// it is when that has the wanted size, else drawn down (or up) to it by an area average; a scale
// the program lacks gives way to the next larger one, then to the next smaller.
// A resource is a bitmap (RT_BITMAP; a 32-bit one keeps its alpha channel) or else a PNG kept
// as raw data (RT_RCDATA), decoded by the system's imaging component (WIC). A resampled picture
// is a 32-bit DIB, opaque (alpha 255 throughout) when its source was. Raises an OsError when
// the 100 % resource is missing or a picture does not decode.
Picture LoadPicture(HINSTANCE module, int id, UINT dpi);

// Draws the picture at its own size with its top-left corner at (x, y).
void DrawPicture(HDC dc, const Picture& picture, int x, int y);

}  // namespace kelvora::platform::win32::forms
