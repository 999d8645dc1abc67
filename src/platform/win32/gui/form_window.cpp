/*
 * Builds the windows of a form from its description, lays them out for the current DPI and carries
 * out later changes to its controls. The constructor makes the top-level window, adds the controls
 * in list order, docks them and fits the label texts, and only then sends the created message.
 * Descriptions keep the design units, while text, visibility and enabled state are read back from
 * the live windows. Scaled and FontOf turn a description into pixels and a font for dpi_, so they
 * give right results only once dpi_ is up to date. Public calls find their control through At,
 * which throws for an unknown id.
 */
#include "platform/win32/gui/form_window.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gui_scaling.h"
#include "platform/win32/gui/buffered_paint.h"
#include "platform/win32/gui/control_windows.h"
#include "platform/win32/gui/display_scale.h"
#include "platform/win32/gui/docking.h"
#include "platform/win32/gui/error_box.h"
#include "platform/win32/gui/message_loop.h"
#include "platform/win32/gui/window_procedure.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Border;
using platform::gui::ControlSpec;
using platform::gui::FormSpec;
using platform::gui::Kind;

// FrameAt computes the frame from these same style bits that CreateFormWindow creates the window
// with. A style set in only one of the two places would make the computed client size wrong.
DWORD FormStyle(const FormSpec& form) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (form.border == Border::kDialog) style |= WS_SYSMENU;  // the close box
  return style;
}

DWORD FormExStyle(const FormSpec& form) {
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  if (form.stayOnTop) exStyle |= WS_EX_TOPMOST;
  if (form.rightToLeftReading) exStyle |= WS_EX_RTLREADING;
  return exStyle;
}

// Edit controls break lines at "\r\n", so that pair goes between lines but not after the last: "a"
// and "b" give "a\r\nb". An empty list gives an empty text.
std::wstring JoinLines(const std::vector<std::u16string>& lines) {
  std::u16string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += u"\r\n";
    joined += lines[i];
  }
  return Wide(joined);
}

bool IsCheckBox(Kind kind) { return kind == Kind::kCheckBox || kind == Kind::kOfficeCheckBox; }

// A panel without a colour of its own gets the button face colour. A gradient panel without an end
// colour gets the same colour at both ends, so it looks plain.
ContainerBackground PanelBackground(const ControlSpec& panel) {
  const platform::gui::Color ground = panel.background.value_or(platform::gui::colors::kBtnFace);
  if (panel.kind == Kind::kGradientPanel) {
    return ContainerBackground::Gradient(ground, panel.gradientTo.value_or(ground),
                                         panel.borderColor);
  }
  return ContainerBackground::RaisedBevel(ground);
}

}  // namespace

// The order matters: docking needs all controls of a container to exist, and a label can be fitted
// only once docking has settled its size. A control that cannot be added throws out of here, so no
// half-built form reaches the caller.
FormWindow::FormWindow(const FormSpec& form, platform::gui::FormEvents& events,
                       Application& application, MessageBoxes* errorBoxes)
    : form_(form),
      events_(events),
      application_(application),
      errorBoxes_(errorBoxes),
      // Centred on the primary screen: laid out for its DPI.
      dpi_(DpiAtPoint(POINT{0, 0})),
      background_(ContainerBackground::Plain(form.color)) {
  RegisterWindowClasses();
  CreateFormWindow();
  controls_.reserve(form.controls.size());
  for (const ControlSpec& control : form.controls) AddControl(control);
  LayoutAll();
  FitLabels();
  created_ = true;
  // SendMessageW returns only after the window procedure has handled the message, so that work is
  // finished when the constructor ends.
  SendMessageW(window_.Get(), kCreatedMessage, 0, 0);
}

// Reset in the destructor's body, the window goes while all members still exist, so messages sent
// during its destruction can still reach the controls, fonts and brushes.
FormWindow::~FormWindow() { window_.Reset(); }

FormWindow* FormWindow::Owning(HWND window) {
  if (window == nullptr) return nullptr;
  HWND root = GetAncestor(window, GA_ROOT);
  wchar_t className[32] = {};
  // The class is checked before the user data is read: another window may keep anything there, and
  // only a form's window holds a FormWindow pointer. A control's window leads to its form because
  // GA_ROOT climbs the chain of parents.
  if (root == nullptr || GetClassNameW(root, className, 32) == 0 ||
      std::wstring_view(className) != kFormClassName) {
    return nullptr;
  }
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

void FormWindow::CreateFormWindow() {
  const RECT frame = FrameAt(dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred on the desktop.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // The system metrics cover the primary screen. On one 1080 pixels high, a frame of 480 gets top
  // (1080 - 480) / 2 = 300.
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // The last argument hands this object to the window procedure with the creation messages, which
  // arrive before CreateWindowExW returns and so before window_ is set.
  window_.Reset(CreateWindowExW(
      FormExStyle(form_), kFormClassName, Wide(form_.caption).c_str(), FormStyle(form_), left, top,
      width, height, ToHwnd(application_.Handle()), nullptr, GetModuleHandleW(nullptr), this));
  if (!window_) RaiseLastOsError();
  // The system may have put it on a monitor of another DPI than the one it was laid out for.
  dpi_ = DpiOfWindow(window_.Get());
  // The window was created with the size for the first DPI. This sizes it again for the DPI it
  // really has, starting from the same corner.
  PlaceForm(POINT{left, top});
}

// The form with its top-left corner at `corner` and exactly its client size at its DPI, moved
// into the work area where it would leave it. The frame is measured, not only computed: a
// system may draw it at another DPI than the one it was asked about.
void FormWindow::PlaceForm(POINT corner) {
  const SIZE client = ClientAt(dpi_);
  const RECT frame = FrameAt(dpi_);
  RECT placed = {corner.x, corner.y, corner.x + frame.right - frame.left,
                 corner.y + frame.bottom - frame.top};
  SetWindowPos(window_.Get(), nullptr, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A client rectangle starts at 0,0, so right and bottom are its width and height. If 400 by 300
  // is wanted and the system gave 398 by 296, the window grows by 2 and 4 pixels.
  RECT now = {};
  GetClientRect(window_.Get(), &now);
  placed.right += client.cx - now.right;
  placed.bottom += client.cy - now.bottom;
  // Done after the size is corrected, because the work area has to hold the final size and not the
  // first estimate.
  placed = KeptInside(placed, WorkAreaNear(placed));
  SetWindowPos(window_.Get(), nullptr, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The form's client size at `dpi`, and the window's frame around it.
SIZE FormWindow::ClientAt(UINT dpi) const {
  const int scale = static_cast<int>(dpi);
  return {platform::gui::ScaleLength(form_.clientWidth, scale),
          platform::gui::ScaleLength(form_.clientHeight, scale)};
}

RECT FormWindow::FrameAt(UINT dpi) const {
  return FrameAround(ClientAt(dpi), FormStyle(form_), FormExStyle(form_), dpi);
}

// A control's container must come before it in the form's list, since ContainerWindow looks only
// among the controls already added. Ids and container are checked before a window is made, so a
// bad description leaves no stray window behind.
void FormWindow::AddControl(const ControlSpec& wanted) {
  RequireFreeId(wanted.id);
  for (std::size_t i = 0; i < wanted.items.size(); ++i) {
    // Each radio button has an id derived from its group's id and its position, and these must not
    // clash with earlier controls either.
    RequireFreeId(RadioItemId(wanted.id, static_cast<int>(i)));
  }
  Control control(wanted);
  const HWND parent = ContainerWindow(wanted.parentId);
  LoadPictureOf(control);
  if (control.IsContainer()) control.background = PanelBackground(wanted);
  control.window = CreateControlWindow(Scaled(control), parent, this);
  if (wanted.kind == Kind::kRadioGroup) control.items = CreateRadioItems(wanted, parent);
  const HFONT font = FontOf(control);
  for (HWND window : control.Windows()) {
    // Controls made later lie above earlier ones (a panel above the panel it covers).
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The control enters controls_ only after this, so until then ByWindow does not find its windows
  // and LayoutChildren and BackgroundOf take their fallback paths.
  SetInitialState(control);
  controls_.push_back(std::move(control));
}

// Compares with the ids of the real windows, radio buttons included, not only with the described
// ids. Zero is refused because as a parent id it means the form itself.
void FormWindow::RequireFreeId(int id) const {
  const bool taken = std::any_of(controls_.begin(), controls_.end(), [&](const Control& c) {
    const std::vector<HWND> windows = c.Windows();
    return std::any_of(windows.begin(), windows.end(),
                       [&](HWND window) { return GetDlgCtrlID(window) == id; });
  });
  if (id <= 0 || taken) {
    throw std::invalid_argument("control id " + std::to_string(id) + " is not unique");
  }
}

void FormWindow::SetInitialState(Control& control) {
  const ControlSpec& wanted = control.description;
  switch (wanted.kind) {
    case Kind::kCheckBox:
    case Kind::kOfficeCheckBox:
      SendMessageW(control.window, BM_SETCHECK, wanted.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::kButton:
      if (control.picture) {
        // The button only borrows the bitmap. It stays owned by control.picture, which therefore
        // has to live as long as the button shows it.
        SendMessageW(control.window, BM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(control.picture->bitmap.Get()));
      }
      break;
    case Kind::kProgressBar:
      // The same range that SetProgress clamps to, so a position is a percentage.
      SendMessageW(control.window, PBM_SETRANGE32, 0, 100);
      break;
    case Kind::kRadioGroup:
      PlaceRadioItems(control.items, Scaled(control).rect, wanted.columns, FontOf(control), dpi_);
      SelectRadioItem(control, wanted.itemIndex);
      break;
    default:
      break;
  }
  // A group box paints its frame and caption only; buffered, it shows its container's
  // background inside (the container, clipping its children, paints nothing there).
  const bool buffered = wanted.kind == Kind::kRadioGroup ||
                        (wanted.doubleBuffered &&
                         (wanted.kind == Kind::kProgressBar || wanted.kind == Kind::kButton));
  if (buffered) {
    // Held by pointer, the surface keeps its address when the control is moved into controls_
    // afterwards, so the reference passed on here stays valid.
    control.offscreen = std::make_unique<OffscreenSurface>();
    EnableBufferedPaint(control.window, *control.offscreen);
  }
}

// Parent id 0 stands for the form. Any other id must name a panel that was added before, otherwise
// this throws.
HWND FormWindow::ContainerWindow(int parentId) const {
  if (parentId == 0) return window_.Get();
  const Control& parent = At(parentId);
  if (!parent.IsContainer()) {
    throw std::invalid_argument("control " + std::to_string(parentId) + " is not a panel");
  }
  return parent.window;
}

platform::gui::ControlSpec FormWindow::Scaled(const Control& control) const {
  return platform::gui::ScaleControl(control.description, static_cast<int>(dpi_));
}

// A font that FitLabel chose for a label goes before the described one. It is already a font for
// the current DPI, so it is not scaled again.
HFONT FormWindow::FontOf(const Control& control) {
  if (control.letters) return fonts_.Exact(*control.letters);
  return fonts_.Get(control.description.font, dpi_);
}

// A label whose text would not fit it in the form's font at the DPI gets a smaller one.
void FormWindow::FitLabel(Control& label) {
  if (label.description.kind != Kind::kLabel) return;
  const std::optional<platform::gui::Font> before = label.letters;
  // Each fit starts from the described font and not from the last result. Otherwise a label shrunk
  // for a long text would stay small after a shorter one is set.
  label.letters.reset();
  // The text and reading order below come from the window, because SetText changes only the window
  // and leaves the description as it was.
  const platform::gui::Font atDpi = fonts_.Chosen(label.description.font, dpi_);
  RECT client = {};
  GetClientRect(label.window, &client);
  const platform::gui::Font fitted =
      LabelFontFor(label.description, atDpi, WindowTextOf(label.window),
                   (GetWindowLongPtrW(label.window, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0,
                   SIZE{client.right, client.bottom});
  // Stored only when it differs, so a label that fits goes back to the shared font lookup in
  // FontOf.
  if (fitted != atDpi) label.letters = fitted;
  // Nothing changed, so the label is spared a needless repaint.
  if (label.letters == before) return;
  SendMessageW(label.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(label)), FALSE);
  InvalidateRect(label.window, nullptr, FALSE);
}

void FormWindow::FitLabels() {
  for (Control& control : controls_) FitLabel(control);
}

HFONT FormWindow::FormFont() { return fonts_.Get(form_.font, dpi_); }

void FormWindow::LoadPictureOf(Control& control) {
  if (control.description.pictureResource == 0) return;
  control.picture =
      LoadPicture(GetModuleHandleW(nullptr), control.description.pictureResource, dpi_);
}

Control& FormWindow::At(int id) {
  // Lets both versions share one search. The cast only takes away the const added on this line, as
  // this object is not const here.
  return const_cast<Control&>(static_cast<const FormWindow*>(this)->At(id));
}

// Finds controls by their described id. A radio button's own id is not found here, only that of
// its group.
const Control& FormWindow::At(int id) const {
  for (const Control& control : controls_) {
    if (control.description.id == id) return control;
  }
  throw std::invalid_argument("the form has no control " + std::to_string(id));
}

// A radio button's window leads to its group. Null means that the window is not a control of this
// form or is still being added.
Control* FormWindow::ByWindow(HWND window) {
  for (Control& control : controls_) {
    if (control.window == window ||
        std::find(control.items.begin(), control.items.end(), window) != control.items.end()) {
      return &control;
    }
  }
  return nullptr;
}

// A window that is neither the form nor a panel with a background falls back to the form's
// background, so callers always get one to paint with.
ContainerBackground& FormWindow::BackgroundOf(HWND container) {
  if (!IsForm(container)) {
    if (Control* panel = ByWindow(container); panel != nullptr && panel->background) {
      return *panel->background;
    }
  }
  return background_;
}

// Docks the direct children of one container. The lists children, items and placed run in
// parallel: entry i of each belongs to the same control.
void FormWindow::LayoutChildren(HWND container) {
  int parentId = 0;
  if (!IsForm(container)) {
    const Control* panel = ByWindow(container);
    if (panel == nullptr) return;  // still being created: no children yet
    parentId = panel->description.id;
  }
  std::vector<Control*> children;
  std::vector<DockItem> items;
  for (Control& control : controls_) {
    if (control.description.parentId != parentId) continue;
    children.push_back(&control);
    const platform::gui::ControlSpec scaled = Scaled(control);
    // Visibility is read from the control's own style bit. IsWindowVisible would also ask the
    // parents and call every control hidden while the form itself is not shown.
    items.push_back({scaled.dock, scaled.margins, scaled.rect.height,
                     (GetWindowLongPtrW(control.window, GWL_STYLE) & WS_VISIBLE) != 0,
                     control.description.rect.top});
  }
  RECT client = {};
  GetClientRect(container, &client);
  const auto placed = DockLayout(client.right, client.bottom, items);
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A control without a computed place keeps the rectangle it has.
    if (placed[i]) PlaceWindow(*children[i], *placed[i]);
  }
}

// The form comes first, because docking sets the size of its panels and their children are docked
// inside that size. Nested panels work too: a panel is always added after its container, so the
// loop reaches the outer one first.
void FormWindow::LayoutAll() {
  LayoutChildren(window_.Get());
  for (const Control& control : controls_) {
    if (control.IsContainer()) LayoutChildren(control.window);
  }
}

void FormWindow::PlaceWindow(Control& control, const platform::gui::Rect& rect) {
  SetWindowPos(control.window, nullptr, rect.left, rect.top, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Moving the group box does not arrange its radio buttons, so they are laid out anew from the
  // same rectangle.
  if (!control.items.empty()) {
    PlaceRadioItems(control.items, rect, control.description.columns, FontOf(control), dpi_);
  }
}

// For a radio group the styles go to the buttons and not to the group box. Only the bits for this
// kind of control are set or cleared; the others stay as they are.
void FormWindow::ApplyRtlReading(const Control& control, bool rightToLeft) {
  const StyleBits rtl = RightToLeftStyles(control.description.kind);
  std::vector<HWND> windows =
      control.items.empty() ? std::vector<HWND>{control.window} : control.items;
  for (HWND window : windows) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_STYLE, rightToLeft ? style | rtl.style : style & ~rtl.style);
    SetWindowLongPtrW(window, GWL_EXSTYLE,
                      rightToLeft ? exStyle | rtl.exStyle : exStyle & ~rtl.exStyle);
    // The system keeps some style data cached. SWP_FRAMECHANGED makes it take up the new bits,
    // while position, size and order stay the same.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
  }
}

// A new window in the old one's place, with its text, rectangle, state and font, then the old
// one goes. Its id stays, so outside drivers find it as before.
void FormWindow::RecreateWindow(Control& control) {
  const HWND old = control.window;
  // A copy, so that the pixel rectangle and the live state written below do not overwrite the
  // design units in the description.
  ControlSpec now = control.description;
  now.text = FromWide(WindowTextOf(old));
  RECT rect = {};
  GetWindowRect(old, &rect);
  // The rectangle comes in screen coordinates, but a child window is placed relative to its
  // parent. Being in pixels already, it goes to CreateControlWindow without Scaled.
  MapWindowPoints(nullptr, GetParent(old), reinterpret_cast<POINT*>(&rect), 2);
  now.rect = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  now.visible = (GetWindowLongPtrW(old, GWL_STYLE) & WS_VISIBLE) != 0;
  now.enabled = IsWindowEnabled(old) != FALSE;
  // Asked before the old window goes, since destroying the focused window takes the focus away
  // from it.
  const bool focused = GetFocus() == old;

  const HWND fresh = CreateControlWindow(now, GetParent(old), this);
  // Puts the new window directly below the old one, so it has the old place in the Z order once
  // that one is destroyed.
  SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(fresh, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)), FALSE);
  // Both references move to the new window before the old one is destroyed, so messages sent
  // during the destruction find no control or remembered focus tied to a dying window.
  control.window = fresh;
  if (lastFocus_ == old) lastFocus_ = fresh;
  DestroyWindow(old);
  if (focused) ::SetFocus(fresh);
}

// An index outside the list, such as -1, clears every button.
void FormWindow::SelectRadioItem(const Control& group, int index) {
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    const bool selected = static_cast<int>(i) == index;
    SendMessageW(group.items[i], BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// --- The Form interface -----------------------------------------------------------------------

WindowHandle FormWindow::Handle() const { return FromHwnd(window_.Get()); }

void FormWindow::SetText(int id, const std::u16string& text) {
  Control& control = At(id);
  SetWindowTextW(control.window, Wide(text).c_str());
  FitLabel(control);
  // FitLabel repaints only when a label's font changes, so a new text in the same font needs this
  // to show up.
  if (control.IsOwnerDrawn()) InvalidateRect(control.window, nullptr, FALSE);
}

std::u16string FormWindow::Text(int id) const { return FromWide(WindowTextOf(At(id).window)); }

void FormWindow::SetVisible(int id, bool visible) {
  const Control& control = At(id);
  // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
  for (HWND window : control.Windows()) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
  // The docked neighbours move up to fill the gap or make room again.
  if (control.IsDocked()) LayoutChildren(GetParent(control.window));
}

// Tells the control's own setting: it can be true while the form or the panel around it is hidden.
bool FormWindow::IsVisible(int id) const {
  return (GetWindowLongPtrW(At(id).window, GWL_STYLE) & WS_VISIBLE) != 0;
}

void FormWindow::SetEnabled(int id, bool enabled) {
  const Control& control = At(id);
  for (HWND window : control.Windows()) EnableWindow(window, enabled ? TRUE : FALSE);
  if (control.IsOwnerDrawn()) InvalidateRect(control.window, nullptr, FALSE);
}

bool FormWindow::IsEnabled(int id) const { return IsWindowEnabled(At(id).window) != FALSE; }

void FormWindow::SetChecked(int id, bool checked) {
  const Control& control = At(id);
  if (!IsCheckBox(control.description.kind)) {
    throw std::invalid_argument("control " + std::to_string(id) + " is not a check box");
  }
  SendMessageW(control.window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool FormWindow::IsChecked(int id) const {
  return SendMessageW(At(id).window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FormWindow::SetRtlReading(int id, bool rightToLeft) {
  Control& control = At(id);
  // Stored first, because RecreateWindow builds the new window from the description.
  control.description.rtlReading = rightToLeft;
  if (control.description.kind == Kind::kEdit || control.description.kind == Kind::kMemo) {
    RecreateWindow(control);  // an edit control takes its alignment only when created
  } else {
    ApplyRtlReading(control, rightToLeft);
  }
  FitLabel(control);
}

void FormWindow::Move(int id, int left, int top) {
  Control& control = At(id);
  if (control.IsDocked()) return;  // docking decides where it sits
  // Kept in design units, so that a later layout at another DPI starts from the new place. At 144
  // DPI a left of 100 becomes 150 pixels.
  control.description.rect.left = left;
  control.description.rect.top = top;
  PlaceWindow(control, Scaled(control).rect);
}

void FormWindow::SetProgress(int id, int position) {
  // A position of 130 is shown as 100, and -5 as 0.
  SendMessageW(At(id).window, PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, 0, 100)), 0);
}

void FormWindow::SetLines(int id, const std::vector<std::u16string>& lines) {
  SetWindowTextW(At(id).window, JoinLines(lines).c_str());
}

// Returns -1 when no button is chosen, and also for a control that has no radio buttons.
int FormWindow::ItemIndex(int id) const {
  const Control& group = At(id);
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    if (SendMessageW(group.items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void FormWindow::SetFocus(int id) { ::SetFocus(FocusTarget(At(id))); }

void FormWindow::SelectAll(int id) { SendMessageW(At(id).window, EM_SETSEL, 0, -1); }

int FormWindow::CaretPosition(int id) const {
  DWORD start = 0;
  DWORD end = 0;
  // The positions are fetched through the pointers because the message's return value has room for
  // only 16 bits of each. With a selection, its end counts as the caret.
  SendMessageW(At(id).window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end);
}

void FormWindow::SetCaretPosition(int id, int position) {
  // Equal start and end make an empty selection, which is just the caret.
  SendMessageW(At(id).window, EM_SETSEL, static_cast<WPARAM>(position), position);
}

void FormWindow::Repaint() {
  // The controls are child windows: their invalid parts are painted too.
  RedrawWindow(window_.Get(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void FormWindow::Show() {
  mainForm_ = true;
  ShowAndFocus();
}

void FormWindow::Hide() { ShowWindow(window_.Get(), SW_HIDE); }

// Runs a message loop of its own until a dispatched message has changed modalResult_. A second
// call during that time throws, because both would share the one result.
int FormWindow::ShowModal() {
  if (modal_) throw std::logic_error("the form is already shown modally");
  modal_ = true;
  modalResult_ = platform::gui::kMrNone;
  {
    ThreadWindowsDisabled others(window_.Get());
    ShowAndFocus();
    while (modalResult_ == platform::gui::kMrNone) {
      MSG msg;
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // The quit message has been taken from the queue here, so it is posted again with its exit
      // code, or the outer loop would never see it.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      if (got == 0 || got == -1) {
        modalResult_ = platform::gui::kMrCancel;
        break;
      }
      DispatchThreadMessage(msg);
    }
    // Enabled again before this form hides, so that the system activates one of them and
    // not a window of another program.
    others.Restore();
  }
  ShowWindow(window_.Get(), SW_HIDE);
  modal_ = false;
  // Hands out the result and clears it for the next time.
  return std::exchange(modalResult_, platform::gui::kMrNone);
}

void FormWindow::ShowAndFocus() {
  ShowWindow(window_.Get(), SW_SHOWNORMAL);
  SetForegroundWindow(window_.Get());
  // Comes last, because activating a window can itself move the keyboard focus.
  RestoreFocus();
}

// With no MessageBoxes object the error goes to a plain box. Either way the form is the owner, so
// the box stays above it.
void FormWindow::ReportError(const std::exception* error) {
  if (errorBoxes_ == nullptr) {
    ShowHandlerError(window_.Get(), application_.Title(), error);
    return;
  }
  errorBoxes_->Show({.owner = FromHwnd(window_.Get()),
                     .text = HandlerErrorText(error),
                     .caption = application_.Title(),
                     .flags = platform::mb::kOk | platform::mb::kIconError,
                     .languageId = std::nullopt});
}

}  // namespace kelvora::platform::win32::forms
