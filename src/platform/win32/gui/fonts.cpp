#include "platform/win32/gui/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gui_scaling.h"
#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Font;

UniqueFont CreateTahoma(const Font& font) {
  UniqueFont handle(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                L"Tahoma"));
  if (!handle) RaiseLastOsError();
  return handle;
}

// The letters a font is measured by: the Latin alphabet, and the Persian one in its joined
// forms.
constexpr std::wstring_view kLatinLetters =
    L"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
constexpr std::wstring_view kPersianLetters =
    L"\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630\u0631\u0632\u0698"
    L"\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u06A9\u06AF\u0644\u0645"
    L"\u0646\u0648\u0647\u06CC";

// How much room a font's letters take when drawn: the width of their ink (the Latin and the
// Persian line together, as the program's texts mix both) and the height of the font's lines.
struct Footprint {
  int inkWidth = 0;
  int lineHeight = 0;
};

// The width of the ink of `text` drawn as labels draw it, on a white off-screen bitmap.
int InkWidth(HDC dc, std::wstring_view text, UINT format) {
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int width = 2 * extent.cx + 4 * metrics.tmHeight + 8;
  const int height = metrics.tmHeight + 4;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const UniqueBitmap canvas(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!canvas || bits == nullptr) RaiseLastOsError();
  const SelectedObject selected(dc, canvas.Get());
  RECT area = {0, 0, width, height};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT box = {2 * metrics.tmHeight, 2, width, height};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
            format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  GdiFlush();

  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int first = width;
  int last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * width + x] & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last < first ? 0 : last - first + 1;
}

Footprint FootprintOf(HFONT font) {
  const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) RaiseLastOsError();
  const SelectedObject selected(dc.Get(), font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc.Get(), &metrics);
  return {InkWidth(dc.Get(), kLatinLetters, DT_LEFT) +
              InkWidth(dc.Get(), kPersianLetters, DT_RIGHT | DT_RTLREADING),
          metrics.tmHeight};
}

// Whether `measured` takes no more room than `design` scaled from 96 DPI to `dpi`.
bool FitsScaled(const Footprint& measured, const Footprint& design, UINT dpi) {
  const auto within = [dpi](int length, int designLength) {
    return static_cast<std::int64_t>(length) * platform::gui::kDesignDpi <=
           static_cast<std::int64_t>(designLength) * dpi;
  };
  return within(measured.inkWidth, design.inkWidth) &&
         within(measured.lineHeight, design.lineHeight);
}

UniqueFont CreateForDpi(const Font& design, UINT dpi) {
  Font wanted = platform::gui::ScaleFont(design, static_cast<int>(dpi));
  UniqueFont font = CreateTahoma(wanted);
  if (dpi <= static_cast<UINT>(platform::gui::kDesignDpi)) return font;
  const Footprint room = [&design] {
    const UniqueFont designFont = CreateTahoma(design);
    return FootprintOf(designFont.Get());
  }();
  const int step = wanted.height < 0 ? 1 : -1;  // one pixel nearer zero
  while (!FitsScaled(FootprintOf(font.Get()), room, dpi) &&
         std::abs(wanted.height) > std::abs(design.height)) {
    wanted.height += step;
    font = CreateTahoma(wanted);
  }
  return font;
}

}  // namespace

HFONT FontCache::Get(const Font& design, UINT dpi) {
  for (const Entry& entry : fonts_) {
    if (entry.design == design && entry.dpi == dpi) return entry.handle.Get();
  }
  fonts_.push_back({design, dpi, CreateForDpi(design, dpi)});
  return fonts_.back().handle.Get();
}

}  // namespace kelvora::platform::win32::forms
