// The keys a form handles itself. Tab order is the controls' own (tabOrder among siblings,
// panels entered where they stand), not the windows' z-order, which is their creation order;
// so the form moves the focus itself instead of leaving it to IsDialogMessage.
#include <algorithm>
#include <climits>

#include "platform/win32/gui/control_windows.h"
#include "platform/win32/gui/form_window.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Kind;

// Shown and enabled, as are the panels it lies in.
bool IsUsable(HWND window) {
  if (!IsWindowVisible(window)) return false;
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if ((GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return true;
}

int TabKey(int tabOrder) { return tabOrder < 0 ? INT_MAX : tabOrder; }

wchar_t Upper(wchar_t c) {
  return static_cast<wchar_t>(
      reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

// The character after the single "&" of a button's text ("&&" is a literal ampersand).
wchar_t AcceleratorOf(const std::wstring& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return Upper(text[i + 1]);
    ++i;
  }
  return 0;
}

}  // namespace

bool FormWindow::HandleDialogKey(const MSG& msg) {
  if (msg.message == WM_SYSCHAR) return PressAccelerator(static_cast<wchar_t>(msg.wParam));
  if (msg.message != WM_KEYDOWN) return false;
  switch (msg.wParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
      return MoveFocus(GetKeyState(VK_SHIFT) >= 0);
    case VK_RETURN:
      return PressFocusedOrDefaultButton();
    case VK_ESCAPE:
      return PressCancelButton();
    case VK_LEFT:
    case VK_UP:
      return MoveInRadioGroup(-1);
    case VK_RIGHT:
    case VK_DOWN:
      return MoveInRadioGroup(1);
    default:
      return false;
  }
}

std::vector<HWND> FormWindow::TabStops() const {
  std::vector<HWND> stops;
  AddTabStops(0, stops);
  return stops;
}

void FormWindow::AddTabStops(int parentId, std::vector<HWND>& stops) const {
  std::vector<const Control*> children;
  for (const Control& control : controls_) {
    if (control.description.parentId == parentId) children.push_back(&control);
  }
  std::stable_sort(children.begin(), children.end(), [](const Control* a, const Control* b) {
    return TabKey(a->description.tabOrder) < TabKey(b->description.tabOrder);
  });
  for (const Control* child : children) {
    if (child->IsContainer()) {
      AddTabStops(child->description.id, stops);
    } else if (TakesFocus(child->description.kind) && child->description.tabOrder >= 0) {
      const HWND target = FocusTarget(*child);
      if (IsUsable(target)) stops.push_back(target);
    }
  }
}

// A radio group takes the focus on its checked item (its first when none is checked).
HWND FormWindow::FocusTarget(const Control& control) const {
  if (control.items.empty()) return control.window;
  for (HWND item : control.items) {
    if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) return item;
  }
  return control.items.front();
}

bool FormWindow::MoveFocus(bool forward) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return true;
  HWND focus = GetFocus();
  if (const Control* control = ByWindow(focus); control != nullptr && !control->items.empty()) {
    focus = FocusTarget(*control);  // any item of a radio group stands for the group
  }
  const auto at = std::find(stops.begin(), stops.end(), focus);
  const std::size_t count = stops.size();
  std::size_t next = forward ? 0 : count - 1;
  if (at != stops.end()) {
    const auto index = static_cast<std::size_t>(at - stops.begin());
    next = forward ? (index + 1) % count : (index + count - 1) % count;
  }
  ::SetFocus(stops[next]);
  // As in dialogs: tabbing into an edit box selects its text.
  if (const Control* control = ByWindow(stops[next]);
      control != nullptr && control->description.kind == Kind::kEdit) {
    SendMessageW(stops[next], EM_SETSEL, 0, -1);
  }
  return true;
}

bool FormWindow::PressFocusedOrDefaultButton() {
  if (const Control* focused = ByWindow(GetFocus());
      focused != nullptr && focused->description.kind == Kind::kButton) {
    Press(*focused);
    return true;
  }
  for (const Control& control : controls_) {
    if (control.description.defaultButton && IsUsable(control.window)) {
      Press(control);
      return true;
    }
  }
  return false;
}

bool FormWindow::PressCancelButton() {
  for (const Control& control : controls_) {
    if (control.description.cancelButton && IsUsable(control.window)) {
      Press(control);
      return true;
    }
  }
  return false;
}

bool FormWindow::MoveInRadioGroup(int step) {
  const HWND focus = GetFocus();
  const Control* group = ByWindow(focus);
  if (group == nullptr || group->items.empty()) return false;
  const int count = static_cast<int>(group->items.size());
  int index = static_cast<int>(std::find(group->items.begin(), group->items.end(), focus) -
                               group->items.begin());
  for (int tried = 1; tried < count; ++tried) {
    index = (index + step + count) % count;
    const HWND item = group->items[static_cast<std::size_t>(index)];
    if (!IsUsable(item)) continue;
    ::SetFocus(item);
    SelectRadioItem(*group, index);
    break;
  }
  return true;
}

bool FormWindow::PressAccelerator(wchar_t key) {
  const wchar_t wanted = Upper(key);
  for (const Control& control : controls_) {
    const Kind kind = control.description.kind;
    if (kind != Kind::kButton && kind != Kind::kCheckBox && kind != Kind::kOfficeCheckBox) {
      continue;
    }
    if (!IsUsable(control.window) || AcceleratorOf(WindowTextOf(control.window)) != wanted) {
      continue;
    }
    if (kind == Kind::kButton) {
      Press(control);
    } else {
      SendMessageW(control.window, BM_CLICK, 0, 0);  // focuses, toggles, notifies
    }
    return true;
  }
  return false;
}

// As the system's dialog manager does: the button's click reaches the form as a WM_COMMAND,
// so its handler runs inside the window procedure.
void FormWindow::Press(const Control& button) {
  SendMessageW(window_.Get(), WM_COMMAND, MAKEWPARAM(button.description.id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button.window));
}

}  // namespace kelvora::platform::win32::forms
