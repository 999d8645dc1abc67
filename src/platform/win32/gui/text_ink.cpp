/*
 * Measures text by painting it onto an off-screen bitmap and scanning the pixels that changed.
 * InkBounds does the drawing and scanning for whatever callback it gets. LabelTextFits passes it
 * the label painter and compares the ink found with the label's area, which it places inside a
 * larger canvas so that spilled ink can be seen.
 */
#include "platform/win32/gui/text_ink.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/gui/painting.h"
#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {

std::optional<RECT> InkBounds(SIZE size, HFONT font, const std::function<void(HDC)>& paint) {
  const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) RaiseLastOsError();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down: row 0 first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const UniqueBitmap canvas(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!canvas || bits == nullptr) RaiseLastOsError();
  const SelectedObject selectedCanvas(dc.Get(), canvas.Get());
  const SelectedObject selectedFont(dc.Get(), font);
  RECT all = {0, 0, size.cx, size.cy};
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc.Get(), RGB(0, 0, 0));
  SetBkMode(dc.Get(), TRANSPARENT);
  paint(dc.Get());
  // GDI may batch drawing calls, so they must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();

  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // Starts inside out, so the first inked pixel sets all four edges. Right and bottom are
  // exclusive: a lone pixel at (5, 3) gives {5, 3, 6, 4}. Any ink makes right at least 1, so a
  // negative right means none was found.
  RECT ink = {size.cx, size.cy, -1, -1};
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      // The top byte is masked off because it holds no colour in a BI_RGB bitmap; only blue, green
      // and red decide whether a pixel is still white.
      if ((pixels[static_cast<std::size_t>(y) * size.cx + x] & 0x00FFFFFFu) == 0x00FFFFFFu) {
        continue;
      }
      ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
             std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
    }
  }
  if (ink.right < 0) return std::nullopt;
  return ink;
}

bool LabelTextFits(const platform::gui::ControlSpec& label, const std::wstring& text,
                   bool rightToLeft, HFONT font, SIZE room) {
  if (text.empty()) return true;
  // Room around the area for whatever would spill out of it.
  TEXTMETRICW metrics = {};
  {
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    const SelectedObject selected(dc.Get(), font);
    GetTextMetricsW(dc.Get(), &metrics);
  }
  // With a text height of 16 the margin is 36, so a room of 100 x 20 becomes the area {36, 36,
  // 136, 56}. The canvas is widened further by the widest character times the text length, for a
  // line that runs on.
  const LONG margin = 2 * metrics.tmHeight + 4;
  const RECT area = {margin, margin, margin + room.cx, margin + room.cy};
  const std::optional<RECT> ink =
      InkBounds(SIZE{room.cx + 2 * margin + static_cast<LONG>(text.size()) * metrics.tmMaxCharWidth,
                     room.cy + 2 * margin},
                font, [&](HDC dc) {
                  PaintLabelText(dc, area,
                                 {.text = text,
                                  .font = font,
                                  .color = RGB(0, 0, 0),
                                  .align = label.align,
                                  .verticalCenter = label.verticalCenter,
                                  .wordWrap = label.wordWrap,
                                  .rightToLeft = rightToLeft,
                                  .unclipped = true});
                });
  return !ink || (ink->left >= area.left && ink->top >= area.top && ink->right <= area.right &&
                  ink->bottom <= area.bottom);
}

}  // namespace kelvora::platform::win32::forms
