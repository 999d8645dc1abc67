// The window messages of a form and of its panels: the window procedure dispatches, each
// handler does one thing.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/gui_scaling.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/gui/buffered_paint.h"
#include "platform/win32/gui/control_windows.h"
#include "platform/win32/gui/display_scale.h"
#include "platform/win32/gui/form_window.h"
#include "platform/win32/gui/painting.h"
#include "platform/win32/gui/screen_snap.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Kind;

bool ReadsRightToLeft(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

COLORREF TextColor(const Control& control) {
  return control.description.textColor ? ToColorRef(*control.description.textColor)
                                       : GetSysColor(COLOR_WINDOWTEXT);
}

RECT ClientRect(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return client;
}

}  // namespace

LRESULT FormWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCreatedMessage:
      events_.OnCreate();
      return 0;
    case WM_COMMAND:
      OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return reinterpret_cast<LRESULT>(
          OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_ERASEBKGND:
      return TRUE;  // painted with everything else, off-screen, in WM_PAINT
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_PRINTCLIENT:
      PaintBackground(window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SIZE:
      LayoutChildren(window);
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_GETFONT: {
      const Control* panel = IsForm(window) ? nullptr : ByWindow(window);
      return reinterpret_cast<LRESULT>(panel != nullptr ? FontOf(*panel) : FormFont());
    }
    case WM_CLOSE:
      // A panel never closes (a multi-line edit asks its parent to on Escape).
      if (IsForm(window)) OnClose();
      return 0;
    case WM_MOVING:
      OnMoving(*reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case kGetDpiScaledSizeMessage:
      if (IsForm(window))
        return OnGetDpiScaledSize(LOWORD(wParam), *reinterpret_cast<SIZE*>(lParam));
      break;
    case WM_DPICHANGED:
      if (IsForm(window)) {
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
      break;
    case WM_SETFOCUS:
      if (IsForm(window)) {
        RestoreFocus();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void FormWindow::OnCommand(HWND from, int code) {
  const Control* control = created_ ? ByWindow(from) : nullptr;
  if (control == nullptr) return;
  const int id = control->description.id;
  switch (control->description.kind) {
    case Kind::kButton:
      OnButtonCommand(*control, code);
      break;
    case Kind::kCheckBox:
    case Kind::kOfficeCheckBox:
      // The button class has already changed the state.
      if (code == BN_CLICKED) events_.OnClick(id);
      break;
    case Kind::kRadioGroup:
      if (code == BN_CLICKED) {
        const auto item = std::find(control->items.begin(), control->items.end(), from);
        SelectRadioItem(*control, static_cast<int>(item - control->items.begin()));
      }
      break;
    case Kind::kLabel:
    case Kind::kImage:
      if (code == STN_CLICKED) events_.OnClick(id);
      break;
    case Kind::kEdit:
      if (code == EN_CHANGE) events_.OnChange(id);
      break;
    default:
      break;
  }
}

void FormWindow::OnButtonCommand(const Control& button, int code) {
  switch (code) {
    case BN_CLICKED:
      if (modal_ && button.description.modalResult != platform::gui::kMrNone) {
        modalResult_ = button.description.modalResult;
      }
      events_.OnClick(button.description.id);
      break;
    case BN_SETFOCUS:
      ShowAsDefault(button.window);
      break;
    case BN_KILLFOCUS:
      ShowAsDefault(nullptr);
      break;
    default:
      break;
  }
}

// The focused push button is the one Enter presses, and looks it; with the focus elsewhere
// the form's default button does.
void FormWindow::ShowAsDefault(HWND focusedButton) {
  for (const Control& control : controls_) {
    if (control.description.kind != Kind::kButton) continue;
    const bool isDefault = focusedButton != nullptr ? control.window == focusedButton
                                                    : control.description.defaultButton;
    const LONG_PTR style = GetWindowLongPtrW(control.window, GWL_STYLE);
    const LONG_PTR type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((style & BS_TYPEMASK) == type) continue;
    SendMessageW(control.window, BM_SETSTYLE,
                 static_cast<WPARAM>((style & 0xFFFF & ~BS_TYPEMASK) | type), TRUE);
  }
}

// The flat check boxes: the button class keeps state, focus and clicks; the form paints them.
LRESULT FormWindow::OnNotify(const NMHDR& header) {
  if (header.code != NM_CUSTOMDRAW) return 0;
  const Control* control = ByWindow(header.hwndFrom);
  if (control == nullptr || control->description.kind != Kind::kOfficeCheckBox)
    return CDRF_DODEFAULT;
  const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
  if (draw.dwDrawStage != CDDS_PREERASE && draw.dwDrawStage != CDDS_PREPAINT) {
    return CDRF_DODEFAULT;
  }
  const RECT client = ClientRect(control->window);
  const BufferedDc buffer(draw.hdc, client);
  PaintParentBackground(control->window, buffer.Get());
  PaintFlatCheckBox(buffer.Get(), client,
                    {.text = WindowTextOf(control->window),
                     .font = FontOf(*control),
                     .color = TextColor(*control),
                     .dpi = dpi_,
                     .checked = SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED,
                     .enabled = IsWindowEnabled(control->window) != FALSE,
                     .hot = (draw.uItemState & CDIS_HOT) != 0,
                     .focused = GetFocus() == control->window,
                     .rightToLeft = ReadsRightToLeft(control->window)});
  return CDRF_SKIPDEFAULT;
}

// Labels, images and bevels: the parent's background first (they are transparent), then
// their own face, all off-screen.
void FormWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const Control* control = ByWindow(item.hwndItem);
  if (control == nullptr) return;
  const BufferedDc buffer(item.hDC, item.rcItem);
  PaintParentBackground(item.hwndItem, buffer.Get());
  switch (control->description.kind) {
    case Kind::kLabel:
      PaintLabelText(buffer.Get(), item.rcItem,
                     {.text = WindowTextOf(item.hwndItem),
                      .font = FontOf(*control),
                      .color = TextColor(*control),
                      .align = control->description.align,
                      .verticalCenter = control->description.verticalCenter,
                      .wordWrap = control->description.wordWrap,
                      .rightToLeft = ReadsRightToLeft(item.hwndItem),
                      .enabled = IsWindowEnabled(item.hwndItem) != FALSE});
      break;
    case Kind::kImage:
      if (control->picture) {
        DrawPicture(buffer.Get(), *control->picture, item.rcItem.left, item.rcItem.top);
      }
      break;
    case Kind::kBevel:
      PaintLoweredBox(buffer.Get(), item.rcItem);
      break;
    default:
      break;
  }
}

// Edits keep the window colour; every other control shows the background of its container.
HBRUSH FormWindow::OnControlColor(HDC dc, HWND child) {
  const Control* control = ByWindow(child);
  if (control != nullptr) SetTextColor(dc, TextColor(*control));
  if (control != nullptr &&
      (control->description.kind == Kind::kEdit || control->description.kind == Kind::kMemo)) {
    const platform::gui::Color ground =
        control->description.background.value_or(platform::gui::colors::kWindow);
    SetBkColor(dc, ToColorRef(ground));
    return brushes_.Solid(ground);
  }
  SetBkMode(dc, TRANSPARENT);
  const HWND container = GetParent(child);
  POINT origin = {0, 0};
  MapWindowPoints(child, container, &origin, 1);
  const RECT client = ClientRect(container);
  return BackgroundOf(container).BrushFor(dc, origin, SIZE{client.right, client.bottom});
}

void FormWindow::OnPaint(HWND container) {
  const PaintSession paint(container);
  const BufferedDc buffer(paint.Dc(), paint.Area());
  PaintBackground(container, buffer.Get());
}

void FormWindow::PaintBackground(HWND container, HDC dc) {
  BackgroundOf(container).Paint(dc, ClientRect(container));
}

bool FormWindow::OnSetCursor(HWND target, int hitTest) {
  const Control* control = ByWindow(target);
  if (control == nullptr || !control->description.handCursor || hitTest != HTCLIENT) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

// Close box, Alt+F4 or the system: the handler decides. A modal form then ends with kMrCancel;
// the main form hides and ends the application's message loop.
void FormWindow::OnClose() {
  if (!events_.OnCloseQuery()) return;
  if (modal_) {
    modalResult_ = platform::gui::kMrCancel;
    return;
  }
  ShowWindow(window_.Get(), SW_HIDE);
  if (mainForm_) application_.Terminate();
}

void FormWindow::OnMoving(RECT& proposed) const {
  if (!form_.snapToScreenEdges) return;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromRect(&proposed, MONITOR_DEFAULTTONEAREST), &monitor);
  proposed = SnapToEdges(proposed, monitor.rcWork,
                         platform::gui::ScaleLength(kSnapDistance, static_cast<int>(dpi_)));
}

// Before the system moves the form to a monitor of another DPI: the size its frame will have
// there, exactly, rather than the old size scaled.
bool FormWindow::OnGetDpiScaledSize(UINT dpi, SIZE& size) const {
  const RECT frame = FrameAt(dpi);
  size = {frame.right - frame.left, frame.bottom - frame.top};
  return true;
}

// On a monitor of another DPI (or with the display scale changed): the form goes where the
// system proposes, at its size for the new DPI, inside that monitor's work area, and every
// control is placed, lettered and pictured again at the new DPI.
void FormWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  ApplyFontsAndPictures();
  for (Control& control : controls_) {
    if (!control.IsDocked()) PlaceWindow(control, Scaled(control).rect);
  }
  PlaceForm(POINT{suggested.left, suggested.top});
  LayoutAll();
  FitLabels();
  RedrawWindow(window_.Get(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FormWindow::ApplyFontsAndPictures() {
  for (Control& control : controls_) {
    control.letters.reset();  // fitted again once laid out
    const HFONT font = FontOf(control);
    for (HWND window : control.Windows()) {
      SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (control.description.pictureResource == 0) continue;
    // The button lets go of the old face before it is deleted.
    std::optional<Picture> old = std::move(control.picture);
    LoadPictureOf(control);
    if (control.description.kind == Kind::kButton && control.picture) {
      SendMessageW(control.window, BM_SETIMAGE, IMAGE_BITMAP,
                   reinterpret_cast<LPARAM>(control.picture->bitmap.Get()));
    }
  }
}

void FormWindow::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_.Get(), focus)) lastFocus_ = focus;
}

void FormWindow::RestoreFocus() {
  if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
      IsWindowEnabled(lastFocus_)) {
    ::SetFocus(lastFocus_);
    return;
  }
  const std::vector<HWND> stops = TabStops();
  if (!stops.empty()) ::SetFocus(stops.front());
}

}  // namespace kelvora::platform::win32::forms
