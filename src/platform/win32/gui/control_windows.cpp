/*
 * Creates the child windows of a form's controls and lays out radio buttons. Each control's kind
 * is mapped to a window class with its base styles, to which the state bits (shown, enabled, tab
 * stop, right to left) are added before the window is made. A radio group takes three steps: its
 * group box comes from CreateControlWindow, its buttons from CreateRadioItems at zero size, and
 * PlaceRadioItems then gives them their positions, again whenever the group's size, font or DPI
 * changes.
 */
#include "platform/win32/gui/control_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/gui_scaling.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/gui/window_procedure.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::ControlSpec;
using platform::gui::Kind;

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

WindowKind KindOfWindow(const ControlSpec& c) {
  switch (c.kind) {
    case Kind::kLabel:
    case Kind::kImage:
      return {L"Static", SS_OWNERDRAW | SS_NOTIFY, 0};
    case Kind::kBevel:
      return {L"Static", SS_OWNERDRAW, 0};
    case Kind::kButton:
      // BS_NOTIFY: focus changes move the default look to the focused button.
      return {L"Button",
              static_cast<DWORD>((c.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY |
                                 (c.pictureResource != 0 ? BS_BITMAP : 0)),
              0};
    case Kind::kCheckBox:
    case Kind::kOfficeCheckBox:
      return {L"Button", BS_AUTOCHECKBOX, 0};
    case Kind::kRadioGroup:
      return {L"Button", BS_GROUPBOX, 0};
    case Kind::kEdit:
      // The flat look: a thin border instead of the sunken client edge.
      return {L"Edit",
              static_cast<DWORD>(WS_BORDER | ES_AUTOHSCROLL | (c.readOnly ? ES_READONLY : 0)), 0};
    case Kind::kMemo:
      // No horizontal scrolling: the edit control wraps long lines at its width.
      return {L"Edit",
              static_cast<DWORD>(ES_MULTILINE | ES_AUTOVSCROLL | (c.readOnly ? ES_READONLY : 0) |
                                 (c.verticalScrollBar ? WS_VSCROLL : 0)),
              WS_EX_CLIENTEDGE};
    case Kind::kProgressBar:
      return {PROGRESS_CLASSW, PBS_SMOOTH, 0};
    case Kind::kGradientPanel:
    case Kind::kPanel:
      return {kPanelClassName, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
  }
  // Reached only by a value that has no case above; a new kind needs one there.
  throw std::invalid_argument("unknown kind of control");
}

HWND CreateChild(const wchar_t* className, const std::u16string& text, DWORD style, DWORD exStyle,
                 const platform::gui::Rect& rect, HWND parent, int id, void* param) {
  // For a child window the menu parameter carries the control's id. The converted text lives until
  // the end of this statement, long enough for the call.
  HWND window = CreateWindowExW(
      exStyle, className, Wide(text).c_str(), style, rect.left, rect.top, rect.width, rect.height,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), param);
  if (window == nullptr) RaiseLastOsError();
  return window;
}

int TextHeight(HFONT font) {
  // The order of these two matters: the font is deselected before the device context is released.
  const WindowDc screen(nullptr);
  const SelectedObject selected(screen.Get(), font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(screen.Get(), &metrics);
  return metrics.tmHeight;
}

}  // namespace

std::wstring WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One character more for the terminating null, which GetWindowTextW counts in its buffer size.
  // The reported length may exceed the real one, so the string is cut to what was copied: for
  // "Open", 5 characters are reserved and 4 remain.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

bool TakesFocus(Kind kind) {
  switch (kind) {
    case Kind::kButton:
    case Kind::kCheckBox:
    case Kind::kOfficeCheckBox:
    case Kind::kRadioGroup:
    case Kind::kEdit:
    case Kind::kMemo:
      return true;
    default:
      return false;
  }
}

// The style bits are specific to the window class, so only edits and check boxes get some; the
// extended bits apply to windows of any class.
StyleBits RightToLeftStyles(Kind kind) {
  switch (kind) {
    case Kind::kEdit:
      return {ES_RIGHT, WS_EX_RTLREADING | WS_EX_RIGHT};
    case Kind::kMemo:
      return {ES_RIGHT, WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR};
    case Kind::kCheckBox:
    case Kind::kOfficeCheckBox:
      // The square on the right, the text right-aligned beside it.
      return {BS_LEFTTEXT | BS_RIGHT, WS_EX_RTLREADING | WS_EX_RIGHT};
    default:
      return {0, WS_EX_RTLREADING | WS_EX_RIGHT};
  }
}

HWND CreateControlWindow(const ControlSpec& c, HWND parent, void* panelParam) {
  const WindowKind kind = KindOfWindow(c);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style;
  DWORD exStyle = kind.exStyle;
  if (c.visible) style |= WS_VISIBLE;
  if (!c.enabled) style |= WS_DISABLED;
  // The group box itself is no tab stop, although TakesFocus accepts its kind: one of its radio
  // buttons carries the stop instead.
  if (TakesFocus(c.kind) && c.kind != Kind::kRadioGroup && c.tabOrder >= 0) style |= WS_TABSTOP;
  if (c.rtlReading) {
    const StyleBits rtl = RightToLeftStyles(c.kind);
    style |= rtl.style;
    exStyle |= rtl.exStyle;
  }
  const bool panel = c.kind == Kind::kPanel || c.kind == Kind::kGradientPanel;
  return CreateChild(kind.className, c.text, style, exStyle, c.rect, parent, c.id,
                     panel ? panelParam : nullptr);
}

std::vector<HWND> CreateRadioItems(const ControlSpec& group, HWND parent) {
  // Keeps the ids within the group's ten: a tenth item of group 3 would get 40, past 31 to 39.
  if (group.items.size() > static_cast<std::size_t>(kMaxRadioItems)) {
    throw std::invalid_argument("a radio group has at most 9 items");
  }
  std::vector<HWND> items;
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    // Not the automatic style: the system does not move the check mark on a click, so the program
    // has to set it.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_RADIOBUTTON;
    if (group.visible) style |= WS_VISIBLE;
    if (!group.enabled) style |= WS_DISABLED;
    // Starts a new group for the arrow keys, which move among the buttons up to the next window
    // with WS_GROUP.
    if (i == 0) style |= WS_GROUP;
    // With nothing chosen (index -1) the first button takes the tab stop, so the group can still
    // be reached by keyboard.
    if (static_cast<int>(i) == std::max(group.itemIndex, 0) && group.tabOrder >= 0) {
      style |= WS_TABSTOP;
    }
    DWORD exStyle = 0;
    if (group.rtlReading) {
      style |= RightToLeftStyles(Kind::kCheckBox).style;
      exStyle |= RightToLeftStyles(Kind::kCheckBox).exStyle;
    }
    items.push_back(CreateChild(L"Button", group.items[i], style, exStyle, {}, parent,
                                RadioItemId(group.id, static_cast<int>(i)), nullptr));
  }
  return items;
}

void PlaceRadioItems(const std::vector<HWND>& items, const platform::gui::Rect& group, int columns,
                     HFONT font, UINT dpi) {
  if (items.empty()) return;
  const int scale = static_cast<int>(dpi);
  const int side = platform::gui::ScaleLength(8, scale);
  const int bottomGap = platform::gui::ScaleLength(4, scale);
  const int itemHeight = platform::gui::ScaleLength(17, scale);
  const int itemGap = platform::gui::ScaleLength(4, scale);
  columns = std::max(columns, 1);
  const int count = static_cast<int>(items.size());
  // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 per column, so the second column
  // holds 2. With at least one item and one column the result is never zero, and it can be divided
  // by below.
  const int perColumn = (count + columns - 1) / columns;
  const int top = TextHeight(font) + 2;
  const int columnWidth = (group.width - 2 * side) / columns;
  // For a height of 100, a top of 15, a gap of 4 and 3 rows, a row is 81 / 3 = 27 high, and an
  // item of 17 sits 5 below its start. In a group that is too low, rows keep the item height and
  // run past the bottom instead of overlapping.
  const int rowHeight = std::max((group.height - top - bottomGap) / perColumn, itemHeight);
  for (int i = 0; i < count; ++i) {
    const int column = i / perColumn;
    const int row = i % perColumn;
    SetWindowPos(items[static_cast<std::size_t>(i)], nullptr,
                 group.left + side + column * columnWidth,
                 group.top + top + row * rowHeight + (rowHeight - itemHeight) / 2,
                 columnWidth - itemGap, itemHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace kelvora::platform::win32::forms
