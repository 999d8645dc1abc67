/*
 * Picks Tahoma sizes by drawing and measuring, not by arithmetic alone. Above 96 DPI the scaled
 * font's ink and line height are compared with the design font's, and the height drops a pixel at
 * a time until both fit or the design's size is reached. The label fit starts from that result and
 * repeats the descent for one text. The cache keeps the choices by design and DPI, and the handles
 * by exact font, because one choice can cost several fonts and off-screen drawings.
 */
#include "platform/win32/gui/fonts.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/gui_scaling.h"
#include "platform/win32/gui/text_ink.h"
#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Font;

UniqueFont CreateTahoma(const Font& font) {
  UniqueFont handle(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                L"Tahoma"));
  // The font mapper substitutes another face when Tahoma is missing, so a null handle means that
  // GDI could not make a font at all.
  if (!handle) RaiseLastOsError();
  return handle;
}

// The letters a font is measured by: the Latin alphabet with the digits, and the Persian one.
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

int InkWidth(HFONT font, int lineHeight, std::wstring_view text, UINT format) {
  // Two line heights per character: 64 characters at a line height of 13 give 1672 pixels. The box
  // is inset by a line height on each side, so strokes that overhang it are still measured.
  const int width = static_cast<int>(text.size()) * 2 * lineHeight + 8;
  const std::optional<RECT> ink = InkBounds(SIZE{width, lineHeight + 4}, font, [&](HDC dc) {
    RECT box = {lineHeight, 2, width - lineHeight, lineHeight + 2};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
              format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  });
  return ink ? static_cast<int>(ink->right - ink->left) : 0;
}

Footprint FootprintOf(const Font& font) {
  const UniqueFont handle = CreateTahoma(font);
  TEXTMETRICW metrics = {};
  {
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) RaiseLastOsError();
    const SelectedObject selected(dc.Get(), handle.Get());
    GetTextMetricsW(dc.Get(), &metrics);
  }
  // The two widths are summed before comparing, so growth in one script can be offset by the
  // other.
  return {InkWidth(handle.Get(), metrics.tmHeight, kLatinLetters, DT_LEFT) +
              InkWidth(handle.Get(), metrics.tmHeight, kPersianLetters, DT_RIGHT | DT_RTLREADING),
          metrics.tmHeight};
}

// Whether `measured` takes no more room than `design` scaled from 96 DPI to `dpi`.
bool FitsScaled(const Footprint& measured, const Footprint& design, UINT dpi) {
  const auto within = [dpi](int length, int designLength) {
    // Cross-multiplied in 64 bits, so no rounding decides. At 144 DPI a design line of 13 allows
    // 1872: 19 fits (1824), 20 does not (1920).
    return static_cast<std::int64_t>(length) * platform::gui::kDesignDpi <=
           static_cast<std::int64_t>(designLength) * dpi;
  };
  return within(measured.inkWidth, design.inkWidth) &&
         within(measured.lineHeight, design.lineHeight);
}

// `font` one pixel nearer the design's size, or nothing when it has that size already.
std::optional<Font> OnePixelSmaller(Font font, const Font& design) {
  if (std::abs(font.height) <= std::abs(design.height)) return std::nullopt;
  // Negative and positive heights both move towards zero: -17 becomes -16, 17 becomes 16.
  font.height += font.height < 0 ? 1 : -1;
  return font;
}

}  // namespace

Font FontForDpi(const Font& design, UINT dpi) {
  Font font = platform::gui::ScaleFont(design, static_cast<int>(dpi));
  if (dpi <= static_cast<UINT>(platform::gui::kDesignDpi)) return font;
  const Footprint room = FootprintOf(design);
  while (!FitsScaled(FootprintOf(font), room, dpi)) {
    const std::optional<Font> smaller = OnePixelSmaller(font, design);
    if (!smaller) break;
    font = *smaller;
  }
  return font;
}

Font LabelFontFor(const platform::gui::ControlSpec& design, const Font& atDpi,
                  const std::wstring& text, bool rightToLeft, SIZE room) {
  Font font = atDpi;
  if (std::abs(font.height) <= std::abs(design.font.height) || text.empty()) return font;
  const UniqueFont designFont = CreateTahoma(design.font);
  // Design font against design rectangle, both in 96 DPI pixels; `room` in the loop below is in
  // the target DPI's pixels.
  if (!LabelTextFits(design, text, rightToLeft, designFont.Get(),
                     SIZE{design.rect.width, design.rect.height})) {
    return font;
  }
  while (true) {
    const UniqueFont candidate = CreateTahoma(font);
    if (LabelTextFits(design, text, rightToLeft, candidate.Get(), room)) break;
    const std::optional<Font> smaller = OnePixelSmaller(font, design.font);
    // At the design's size the search ends even if the text still overflows.
    if (!smaller) break;
    font = *smaller;
  }
  return font;
}

HFONT FontCache::Get(const Font& design, UINT dpi) { return Exact(Chosen(design, dpi)); }

Font FontCache::Chosen(const Font& design, UINT dpi) {
  for (const Choice& known : chosen_) {
    if (known.design == design && known.dpi == dpi) return known.font;
  }
  chosen_.push_back({design, dpi, FontForDpi(design, dpi)});
  return chosen_.back().font;
}

HFONT FontCache::Exact(const Font& font) {
  for (const auto& [known, handle] : fonts_) {
    if (known == font) return handle.Get();
  }
  fonts_.emplace_back(font, CreateTahoma(font));
  // The cache keeps ownership. Growth of the vector moves the wrappers, not the GDI objects, so
  // handles given out earlier stay valid.
  return fonts_.back().second.Get();
}

}  // namespace kelvora::platform::win32::forms
