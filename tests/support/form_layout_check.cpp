#include "support/form_layout_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "platform/gui_scaling.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/gui/control_windows.h"
#include "platform/win32/gui/docking.h"
#include "platform/win32/gui/fonts.h"
#include "support/step_error.h"

namespace kelvora::test_support {
namespace {

namespace gui = platform::gui;
using gui::Dock;
using gui::Kind;
using gui::Rect;
using platform::gui::ScaleLength;
using platform::gui::ScaleRect;
using platform::win32::SelectedObject;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueFont;
using platform::win32::UniqueMemoryDc;
using platform::win32::WindowDc;

// Every part written one after the other, as a stream writes it.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

// --- Reading the windows -------------------------------------------------------------------------

int Right(const Rect& r) { return r.left + r.width; }
int Bottom(const Rect& r) { return r.top + r.height; }

bool Intersect(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < Right(b) &&
         b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

bool Within(const Rect& inner, int width, int height) {
  return inner.left >= 0 && inner.top >= 0 && Right(inner) <= width && Bottom(inner) <= height;
}

Rect RectInParent(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

SIZE ClientSize(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

bool HasVisibleStyle(HWND window) {
  return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Shown as far as the form is concerned: the window and every window between it and the form.
bool ShownInForm(HWND window, HWND form) {
  for (HWND w = window; w != nullptr && w != form; w = GetAncestor(w, GA_PARENT)) {
    if (!HasVisibleStyle(w)) return false;
  }
  return true;
}

// The text the system keeps for the window: it does not wait for the window's thread, so it
// reads a form of another process as well as one of this process.
std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

BOOL CALLBACK CollectDescendant(HWND window, LPARAM context) {
  auto& found = *reinterpret_cast<std::map<int, HWND>*>(context);
  found.emplace(GetDlgCtrlID(window), window);
  return TRUE;
}

// --- Naming what a finding is about --------------------------------------------------------------

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kLabel:
      return "label";
    case Kind::kButton:
      return "button";
    case Kind::kCheckBox:
      return "check box";
    case Kind::kOfficeCheckBox:
      return "flat check box";
    case Kind::kRadioGroup:
      return "radio group";
    case Kind::kEdit:
      return "edit";
    case Kind::kMemo:
      return "memo";
    case Kind::kProgressBar:
      return "progress bar";
    case Kind::kBevel:
      return "bevel";
    case Kind::kImage:
      return "image";
    case Kind::kGradientPanel:
      return "gradient panel";
    case Kind::kPanel:
      return "panel";
  }
  return "control";
}

std::string Shown(const Rect& r) {
  return Cat("{", r.left, ", ", r.top, ", ", r.width, " x ", r.height, "}");
}

std::string Quoted(const std::wstring& text) {
  constexpr std::size_t kLongest = 40;
  const std::string utf8 = Utf8(text.size() > kLongest ? text.substr(0, kLongest) : text);
  return Cat("\"", utf8, text.size() > kLongest ? "...\"" : "\"");
}

// --- Fonts and measuring -------------------------------------------------------------------------

UniqueFont CreateTahoma(const gui::Font& font) {
  UniqueFont handle(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                L"Tahoma"));
  if (!handle) ThrowLastError("CreateFontW Tahoma");
  return handle;
}

class Fonts {
 public:
  HFONT Get(const gui::Font& font) {
    const auto key = std::make_tuple(font.height, font.bold, static_cast<int>(font.charset));
    auto found = fonts_.find(key);
    if (found == fonts_.end()) found = fonts_.emplace(key, CreateTahoma(font)).first;
    return found->second.Get();
  }

 private:
  std::map<std::tuple<int, bool, int>, UniqueFont> fonts_;
};

// The size DrawText gives `text` in `font` with `format`; with DT_WORDBREAK it breaks the lines
// at `width`.
SIZE Measure(HFONT font, const std::wstring& text, UINT format, int width) {
  const WindowDc screen(nullptr);
  const SelectedObject selected(screen.Get(), font);
  RECT r = {0, 0, width, 0};
  DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

int CellHeight(HFONT font) {
  const WindowDc screen(nullptr);
  const SelectedObject selected(screen.Get(), font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(screen.Get(), &metrics);
  return metrics.tmHeight;
}

// Where a control draws a text: the area and DrawText's format it uses.
struct TextArea {
  SIZE size = {};
  UINT format = 0;
  bool verticalCenter = false;  // a label's own centring of its block of lines
};

// Where a text's ink falls, relative to its area.
struct Fit {
  SIZE area = {};
  std::optional<RECT> ink;  // nothing: the text inks no pixel

  bool Fits() const {
    return !ink ||
           (ink->left >= 0 && ink->top >= 0 && ink->right <= area.cx && ink->bottom <= area.cy);
  }
};

std::string Shown(const Fit& fit) {
  if (!fit.ink) return "inks nothing";
  return Cat("inks x ", fit.ink->left, "..", fit.ink->right, ", y ", fit.ink->top, "..",
             fit.ink->bottom, " of a ", fit.area.cx, " x ", fit.area.cy, " text area");
}

// The text drawn as its control draws it, but without clipping, into an off-screen picture with
// room on every side of the area: every pixel it inks outside the area is one the control
// clips. The ink is looked at, not DrawText's own measure, since under Wine the two do not
// agree and do not scale alike: with Wine's Tahoma a line of 11-pixel text is drawn about a
// tenth narrower than DT_CALCRECT (and GetTextExtentPoint32) says, a 14-pixel one wider. Lines
// still break where DrawText's measure says, as they do in the control.
Fit DrawnText(HFONT font, const std::wstring& text, const TextArea& area) {
  const SIZE measured = Measure(font, text, area.format, area.size.cx);
  const int marginX = std::max(measured.cx, area.size.cx) + 16;
  const int marginY = std::max(measured.cy, area.size.cy) + 16;
  const int width = area.size.cx + 2 * marginX;
  const int height = area.size.cy + 2 * marginY;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const WindowDc screen(nullptr);
  const UniqueBitmap picture(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const UniqueMemoryDc dc(CreateCompatibleDC(screen.Get()));
  if (!picture || !dc || bits == nullptr) ThrowLastError("an off-screen picture to draw text in");
  {
    const SelectedObject selectedPicture(dc.Get(), picture.Get());
    const SelectedObject selectedFont(dc.Get(), font);
    PatBlt(dc.Get(), 0, 0, width, height, WHITENESS);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    RECT box = {marginX, marginY, marginX + area.size.cx, marginY + area.size.cy};
    if (area.verticalCenter) OffsetRect(&box, 0, (area.size.cy - measured.cy) / 2);
    const int length = static_cast<int>(text.size());
    DrawTextW(dc.Get(), text.c_str(), length, &box, area.format | DT_NOCLIP);
    GdiFlush();
  }
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::optional<RECT> ink;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
      if (!ink) ink = RECT{x, y, x + 1, y + 1};
      ink->left = std::min<LONG>(ink->left, x);
      ink->top = std::min<LONG>(ink->top, y);
      ink->right = std::max<LONG>(ink->right, x + 1);
      ink->bottom = std::max<LONG>(ink->bottom, y + 1);
    }
  }
  if (ink) OffsetRect(&*ink, -marginX, -marginY);
  return {area.size, ink};
}

// A text's horizontal alignment as a format of DrawText: a label aligned left that reads right
// to left is drawn against its right edge.
UINT AlignmentFormat(gui::HAlign align, bool rightToLeft) {
  switch (align) {
    case gui::HAlign::kCenter:
      return DT_CENTER;
    case gui::HAlign::kRight:
      return DT_RIGHT;
    case gui::HAlign::kLeft:
      break;
  }
  return rightToLeft ? DT_RIGHT : DT_LEFT;
}

bool ReadsRightToLeft(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

// --- The check -----------------------------------------------------------------------------------

struct Control {
  const gui::ControlSpec* spec = nullptr;
  HWND window = nullptr;
  bool shown = false;         // as far as the form goes
  bool visibleStyle = false;  // its own WS_VISIBLE: docking gives room to these only
  Rect actual;
  Rect design;  // at 96, where the design puts it with the controls now shown
  Rect scaled;  // `design` scaled to the DPI
  std::wstring text;
};

class Inspection {
 public:
  Inspection(HWND form, const gui::FormSpec& design, int dpi, std::string_view formName)
      : form_(form), design_(design), dpi_(dpi), head_(Cat(formName, " at ", dpi, " DPI: ")) {
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    sameProcess_ = process == GetCurrentProcessId();
  }

  LayoutFindings Run() {
    CheckClientSize();
    if (!FindWindows()) return findings_;
    PlaceDesign();
    for (const Control& c : controls_) {
      if (c.spec->dock == Dock::kNone) CheckPlainRect(c);
      if (sameProcess_) CheckFont(Name(c), *c.spec, c.window);
      CheckText(c);
    }
    CheckDockedStacks();
    CheckSiblings();
    return findings_;
  }

 private:
  void Fault(const std::string& text) { findings_.faults.push_back(head_ + text); }

  std::string Name(const Control& c) const {
    return Cat("control ", c.spec->id, " (", KindName(c.spec->kind), c.text.empty() ? "" : " ",
               c.text.empty() ? "" : Quoted(c.text), ")");
  }

  void CheckClientSize() {
    const SIZE client = ClientSize(form_);
    const SIZE wanted = {ScaleLength(design_.clientWidth, dpi_),
                         ScaleLength(design_.clientHeight, dpi_)};
    if (client.cx != wanted.cx || client.cy != wanted.cy) {
      Fault(Cat("the client area is ", client.cx, " x ", client.cy, ", expected ", wanted.cx, " x ",
                wanted.cy, " (96-DPI ", design_.clientWidth, " x ", design_.clientHeight,
                " scaled)"));
    }
  }

  bool FindWindows() {
    EnumChildWindows(form_, CollectDescendant, reinterpret_cast<LPARAM>(&windows_));
    for (const gui::ControlSpec& spec : design_.controls) {
      const auto found = windows_.find(spec.id);
      if (found == windows_.end()) {
        Fault(Cat("no window has the id of control ", spec.id));
        continue;
      }
      Control c;
      c.spec = &spec;
      c.window = found->second;
      c.shown = ShownInForm(c.window, form_);
      c.visibleStyle = HasVisibleStyle(c.window);
      c.actual = RectInParent(c.window);
      c.text = TextOf(c.window);
      controls_.push_back(c);
    }
    return findings_.faults.empty();
  }

  // Where each control lies at 96: its own rectangle, or for a docked one where docking puts
  // it among the docked siblings now shown (the design's rectangles assume all of them shown).
  void PlaceDesign() {
    designSize_[0] = {0, 0, design_.clientWidth, design_.clientHeight};
    std::vector<int> containers = {0};
    for (const Control& c : controls_) {
      if (c.spec->kind == Kind::kPanel || c.spec->kind == Kind::kGradientPanel) {
        containers.push_back(c.spec->id);
      }
    }
    for (const int parent : containers) {
      std::vector<Control*> children;
      std::vector<platform::win32::forms::DockItem> items;
      for (Control& c : controls_) {
        if (c.spec->parentId != parent) continue;
        children.push_back(&c);
        items.push_back(
            {c.spec->dock, c.spec->margins, c.spec->rect.height, c.visibleStyle, c.spec->rect.top});
      }
      const Rect size = designSize_.at(parent);
      const auto placed = platform::win32::forms::DockLayout(size.width, size.height, items);
      for (std::size_t i = 0; i < children.size(); ++i) {
        Control& c = *children[i];
        c.design = placed[i].value_or(c.spec->rect);
        c.scaled = ScaleRect(c.design, dpi_);
        designSize_[c.spec->id] = c.design;
      }
    }
  }

  void CheckPlainRect(const Control& c) {
    if (c.actual == c.scaled) return;
    Fault(Cat(Name(c), ": rectangle ", Shown(c.actual), ", expected ", Shown(c.scaled), " (96-DPI ",
              Shown(c.design), " scaled)"));
  }

  // Docking places a docked control from lengths scaled one by one (its height, its margins,
  // the parent's size), while its design rectangle scaled rounds the 96-DPI edges. A length
  // taken either way can differ by one pixel, and down a stack of docked controls these pixels
  // add up (at 144 DPI the third control of a stack lies two pixels off its scaled edges). So
  // each step of a stack is compared on its own: the gap to the previous control of the stack
  // (or the parent's edge), the control's height and its two side edges, each within one
  // pixel of the same length in the scaled design.
  void CheckDockedStacks() {
    std::vector<int> parents = {0};
    for (const Control& c : controls_) {
      if (c.spec->kind == Kind::kPanel || c.spec->kind == Kind::kGradientPanel) {
        parents.push_back(c.spec->id);
      }
    }
    for (const int parent : parents) {
      std::vector<const Control*> tops;
      std::vector<const Control*> bottoms;
      const Control* client = nullptr;
      for (const Control& c : controls_) {
        if (c.spec->parentId != parent || !c.visibleStyle) continue;
        if (c.spec->dock == Dock::kTop) tops.push_back(&c);
        if (c.spec->dock == Dock::kBottom) bottoms.push_back(&c);
        if (c.spec->dock == Dock::kClient) client = &c;
      }
      // Stack order as placed at 96: from the edge inwards.
      std::stable_sort(tops.begin(), tops.end(), [](const Control* a, const Control* b) {
        return a->design.top < b->design.top;
      });
      std::stable_sort(bottoms.begin(), bottoms.end(), [](const Control* a, const Control* b) {
        return Bottom(a->design) > Bottom(b->design);
      });
      const SIZE actualParent = ClientSize(parent == 0 ? form_ : windows_.at(parent));
      const int scaledParentHeight = ScaleLength(designSize_.at(parent).height, dpi_);
      const Control* above = nullptr;
      for (const Control* c : tops) {
        const int gap = c->actual.top - (above ? Bottom(above->actual) : 0);
        const int wanted = c->scaled.top - (above ? Bottom(above->scaled) : 0);
        CheckDockedStep(*c, "above", gap, wanted, true);
        above = c;
      }
      const Control* below = nullptr;
      for (const Control* c : bottoms) {
        const int gap = (below ? below->actual.top : actualParent.cy) - Bottom(c->actual);
        const int wanted = (below ? below->scaled.top : scaledParentHeight) - Bottom(c->scaled);
        CheckDockedStep(*c, "below", gap, wanted, true);
        below = c;
      }
      if (client != nullptr) {
        const int gapAbove = client->actual.top - (above ? Bottom(above->actual) : 0);
        const int wantedAbove = client->scaled.top - (above ? Bottom(above->scaled) : 0);
        const int gapBelow = (below ? below->actual.top : actualParent.cy) - Bottom(client->actual);
        const int wantedBelow =
            (below ? below->scaled.top : scaledParentHeight) - Bottom(client->scaled);
        CheckDockedStep(*client, "above", gapAbove, wantedAbove, false);
        CheckDockedStep(*client, "below", gapBelow, wantedBelow, false);
      }
    }
  }

  void CheckDockedStep(const Control& c, const char* side, int gap, int wanted, bool height) {
    std::string off;
    const auto compare = [&off](const std::string& what, int is, int expected) {
      if (std::abs(is - expected) <= 1) return;
      off += Cat("; ", what, " ", is, ", expected ", expected, " +-1");
    };
    compare(std::string("gap ") + side, gap, wanted);
    if (height) compare("height", c.actual.height, c.scaled.height);
    compare("left edge", c.actual.left, c.scaled.left);
    compare("right edge", Right(c.actual), Right(c.scaled));
    if (off.empty()) return;
    Fault(Cat(Name(c), ", docked: rectangle ", Shown(c.actual), " against the scaled design ",
              Shown(c.scaled), " (96-DPI ", Shown(c.design), ")", off));
  }

  void CheckFont(const std::string& name, const gui::ControlSpec& spec, HWND window) {
    switch (spec.kind) {
      case Kind::kLabel:
      case Kind::kCheckBox:
      case Kind::kOfficeCheckBox:
      case Kind::kRadioGroup:
      case Kind::kEdit:
      case Kind::kMemo:
        break;
      case Kind::kButton:
        if (spec.pictureResource != 0) return;
        break;
      default:
        return;
    }
    // The layer may make a font smaller than its scaled height, so that its letters take no
    // more room than at 96 scaled (fonts.h); never smaller than at 96.
    const int scaled = platform::gui::ScaleFont(spec.font, dpi_).height;
    const auto magnitude = [](int height) { return height < 0 ? -height : height; };
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW font = {};
    if (handle == nullptr || GetObjectW(handle, sizeof(font), &font) == 0) {
      Fault(Cat(name, ": the window answers no font"));
      return;
    }
    const bool bold = font.lfWeight >= FW_BOLD;
    const int height = magnitude(font.lfHeight);
    if (height >= magnitude(spec.font.height) && height <= magnitude(scaled) &&
        (font.lfHeight < 0) == (scaled < 0) && bold == spec.font.bold &&
        font.lfCharSet == static_cast<BYTE>(spec.font.charset) &&
        std::wstring_view(font.lfFaceName) == L"Tahoma") {
      return;
    }
    Fault(Cat(name, ": font ", Utf8(font.lfFaceName), " height ", font.lfHeight,
              bold ? " bold" : "", " charset ", static_cast<int>(font.lfCharSet),
              ", expected Tahoma", spec.font.bold ? " bold" : "", " charset ",
              static_cast<int>(spec.font.charset), " of a height from ", spec.font.height,
              " (96 DPI) to ", scaled, " (scaled)"));
  }

  // The font a text is measured in at the DPI: the control's own; for a form of another
  // process, the one the GUI layer makes for the design at the DPI, made here alike.
  HFONT FontAtDpi(HWND window, const gui::Font& designFont) {
    if (sameProcess_) {
      const auto own = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
      if (own != nullptr) return own;
    }
    return layerFonts_.Get(designFont, static_cast<UINT>(dpi_));
  }

  void CheckText(const Control& c) {
    // A hidden docked control was left wherever it was when hidden: nothing to hold it to.
    if (c.spec->dock != Dock::kNone && !c.visibleStyle) return;
    const gui::ControlSpec& spec = *c.spec;
    HFONT scaledFont = FontAtDpi(c.window, spec.font);
    const HFONT designFont = fonts_.Get(spec.font);
    const SIZE room = {c.actual.width, c.actual.height};
    const SIZE designRoom = {c.design.width, c.design.height};
    const bool rightToLeft = ReadsRightToLeft(c.window);
    switch (spec.kind) {
      case Kind::kLabel: {
        if (c.text.empty()) return;
        // From outside, a label's font is the one the GUI layer gives its text in its room.
        if (!sameProcess_) {
          scaledFont = layerFonts_.Exact(platform::win32::forms::LabelFontFor(
              spec, layerFonts_.Chosen(spec.font, static_cast<UINT>(dpi_)), c.text, rightToLeft,
              room));
        }
        const UINT format = DT_NOPREFIX | DT_EXPANDTABS | (spec.wordWrap ? DT_WORDBREAK : 0) |
                            AlignmentFormat(spec.align, rightToLeft) |
                            (rightToLeft ? DT_RTLREADING : 0);
        // A disabled label's text is drawn engraved: its light copy one pixel down and right
        // is left out, as the text reads without it.
        Judge(Name(c), c.text, DrawnText(scaledFont, c.text, {room, format, spec.verticalCenter}),
              DrawnText(designFont, c.text, {designRoom, format, spec.verticalCenter}));
        return;
      }
      case Kind::kButton: {
        if (spec.pictureResource != 0) {
          CheckPictureFace(c);
          return;
        }
        if (c.text.empty()) return;
        Judge(Name(c), c.text, DrawnText(scaledFont, c.text, ButtonText(room, dpi_)),
              DrawnText(designFont, c.text, ButtonText(designRoom, gui::kDesignDpi)));
        return;
      }
      case Kind::kCheckBox:
      case Kind::kOfficeCheckBox: {
        if (c.text.empty()) return;
        const bool flat = spec.kind == Kind::kOfficeCheckBox;
        Judge(Name(c), c.text,
              DrawnText(scaledFont, c.text, CheckBoxText(room, dpi_, flat, rightToLeft)),
              DrawnText(designFont, c.text,
                        CheckBoxText(designRoom, gui::kDesignDpi, flat, rightToLeft)));
        return;
      }
      case Kind::kRadioGroup:
        CheckRadioGroup(c, scaledFont, designFont);
        return;
      case Kind::kEdit: {
        // The text scrolls sideways; its line must be as tall as the edit's inside.
        const SIZE client = ClientSize(c.window);
        const int border = c.actual.height - client.cy;
        const Fit atDpi{{1, client.cy}, RECT{0, 0, 1, CellHeight(scaledFont)}};
        const Fit atDesign{{1, designRoom.cy - border}, RECT{0, 0, 1, CellHeight(designFont)}};
        Judge(Name(c), L"(a line of the edit)", atDpi, atDesign);
        return;
      }
      default:
        return;
    }
  }

  // A push button draws its text in the middle, inside its frame (2 px at 96) and the gap of
  // its focus rectangle (1 px) on each side.
  static TextArea ButtonText(SIZE button, int dpi) {
    return {{button.cx - 2 * ScaleLength(3, dpi), button.cy - 2 * ScaleLength(2, dpi)},
            DT_CENTER | DT_VCENTER | DT_SINGLELINE};
  }

  // A check box or radio item draws its text beside its square (or circle) and a gap: the flat
  // box of the wizard paints a 13-px square, scaled; the system's box has its menu-check size.
  static TextArea CheckBoxText(SIZE box, int dpi, bool flat, bool rightToLeft) {
    const int square =
        flat || dpi == gui::kDesignDpi ? ScaleLength(13, dpi) : GetSystemMetrics(SM_CXMENUCHECK);
    return {{box.cx - square - ScaleLength(4, dpi), box.cy},
            static_cast<UINT>(DT_SINGLELINE | DT_VCENTER |
                              (rightToLeft ? DT_RIGHT | DT_RTLREADING : DT_LEFT))};
  }

  void Judge(const std::string& name, const std::wstring& text, const Fit& atDpi,
             const Fit& atDesign) {
    if (!atDesign.Fits()) {
      findings_.tightAtDesign.push_back(Cat(head_, name, ": text ", Quoted(text),
                                            " does not fit at 96 DPI either: ", Shown(atDesign),
                                            "; at ", dpi_, " DPI it ", Shown(atDpi)));
      return;
    }
    if (atDpi.Fits()) return;
    Fault(Cat(name, ": text ", Quoted(text), " is clipped: it ", Shown(atDpi), " (at 96 DPI it ",
              Shown(atDesign), ")"));
  }

  // The group's caption on its frame, and each radio item: inside the group, apart from the
  // others, its text beside its circle.
  void CheckRadioGroup(const Control& group, HFONT scaledFont, HFONT designFont) {
    const gui::ControlSpec& spec = *group.spec;
    if (!group.text.empty()) {
      const auto caption = [&](SIZE box, int dpi) {
        return TextArea{{box.cx - 2 * ScaleLength(8, dpi), box.cy},
                        static_cast<UINT>(DT_SINGLELINE |
                                          (ReadsRightToLeft(group.window) ? DT_RTLREADING : 0))};
      };
      Judge(Name(group), group.text,
            DrawnText(scaledFont, group.text,
                      caption({group.actual.width, group.actual.height}, dpi_)),
            DrawnText(designFont, group.text,
                      caption({group.design.width, group.design.height}, gui::kDesignDpi)));
    }
    const int columns = std::max(spec.columns, 1);
    // The items' width at 96: the group's less 8 px each side, shared by the columns, less a
    // 4-px gap.
    const SIZE designItem = {(group.design.width - 2 * 8) / columns - 4, 17};
    std::vector<Rect> placed;
    for (std::size_t i = 0; i < spec.items.size(); ++i) {
      const int id = platform::win32::forms::RadioItemId(spec.id, static_cast<int>(i));
      const auto found = windows_.find(id);
      if (found == windows_.end()) {
        Fault(Cat(Name(group), ": no window for its item ", id));
        continue;
      }
      const HWND item = found->second;
      const Rect r = RectInParent(item);
      const std::wstring text = TextOf(item);
      const std::string itemName = Cat(Name(group), ": its item ", id, " ", Quoted(text));
      if (sameProcess_) CheckFont(itemName, spec, item);
      if (!(r.left >= group.actual.left && r.top >= group.actual.top &&
            Right(r) <= Right(group.actual) && Bottom(r) <= Bottom(group.actual))) {
        Fault(Cat(itemName, " at ", Shown(r), " reaches outside the group ", Shown(group.actual)));
      }
      for (const Rect& other : placed) {
        if (Intersect(r, other)) {
          Fault(Cat(itemName, " at ", Shown(r), " overlaps another item at ", Shown(other)));
        }
      }
      placed.push_back(r);
      const bool rightToLeft = ReadsRightToLeft(item);
      Judge(itemName, text,
            DrawnText(FontAtDpi(item, spec.font), text,
                      CheckBoxText({r.width, r.height}, dpi_, false, rightToLeft)),
            DrawnText(designFont, text,
                      CheckBoxText(designItem, gui::kDesignDpi, false, rightToLeft)));
    }
  }

  // A button whose face is a picture: the picture inside the button's frame (this process
  // only: another process's bitmap cannot be read).
  void CheckPictureFace(const Control& c) {
    if (!sameProcess_) return;
    const auto bitmap =
        reinterpret_cast<HBITMAP>(SendMessageW(c.window, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) {
      Fault(Cat(Name(c), ": the button shows no picture"));
      return;
    }
    const int frame = 2 * ScaleLength(2, dpi_);
    if (info.bmWidth + frame <= c.actual.width && info.bmHeight + frame <= c.actual.height) return;
    Fault(Cat(Name(c), ": its ", info.bmWidth, " x ", info.bmHeight,
              " picture face is clipped inside its frame: the button is ", c.actual.width, " x ",
              c.actual.height));
  }

  // Pairs of shown siblings that overlap now but not at 96, and controls that reach outside
  // their parent now but not at 96.
  void CheckSiblings() {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const Control& a = controls_[i];
      if (!a.shown) continue;
      const Rect parent96 = designSize_.at(a.spec->parentId);
      const SIZE parent = ClientSize(a.spec->parentId == 0 ? form_ : windows_.at(a.spec->parentId));
      if (!Within(a.actual, parent.cx, parent.cy) &&
          Within(a.design, parent96.width, parent96.height)) {
        Fault(Cat(Name(a), ": rectangle ", Shown(a.actual), " reaches outside its parent's ",
                  parent.cx, " x ", parent.cy, " client area (at 96 DPI ", Shown(a.design),
                  " lies inside ", parent96.width, " x ", parent96.height, ")"));
      }
      for (std::size_t j = i + 1; j < controls_.size(); ++j) {
        const Control& b = controls_[j];
        if (!b.shown || b.spec->parentId != a.spec->parentId) continue;
        if (Intersect(a.actual, b.actual) && !Intersect(a.design, b.design)) {
          Fault(Cat(Name(a), " ", Shown(a.actual), " and ", Name(b), " ", Shown(b.actual),
                    " overlap; at 96 DPI they do not (", Shown(a.design), ", ", Shown(b.design),
                    ")"));
        }
      }
    }
  }

  HWND form_;
  const gui::FormSpec& design_;
  int dpi_;
  std::string head_;
  bool sameProcess_ = false;
  std::map<int, HWND> windows_;
  std::vector<Control> controls_;
  std::map<int, Rect> designSize_;  // at 96, by container id (0: the form's client area)
  Fonts fonts_;                     // at 96 DPI
  platform::win32::forms::FontCache layerFonts_;  // at the DPI, as the GUI layer makes them
  LayoutFindings findings_;
};

}  // namespace

LayoutFindings CheckFormLayout(HWND form, const gui::FormSpec& design, int dpi,
                               std::string_view formName) {
  return Inspection(form, design, dpi, formName).Run();
}

std::string Listed(const std::vector<std::string>& findings) {
  std::string text;
  for (const std::string& finding : findings) text += Cat("\n  ", finding);
  return text.empty() ? " nothing" : text;
}

int SystemDpi() {
  const WindowDc screen(nullptr);
  return GetDeviceCaps(screen.Get(), LOGPIXELSX);
}

int IntendedDpi() {
  const char* value = std::getenv("KELVORA_TEST_DPI");
  return value == nullptr ? 0 : std::atoi(value);
}

int DpiOfThisRun(std::source_location where) {
  const int dpi = SystemDpi();
  const int intended = IntendedDpi();
  if (intended != 0 && dpi != intended) {
    throw StepError("the prefix is at " + std::to_string(dpi) + " DPI, not at the " +
                        std::to_string(intended) + " this run is meant for",
                    0, where);
  }
  return dpi;
}

}  // namespace kelvora::test_support
