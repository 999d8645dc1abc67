#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/gui.h"
#include "platform/message_boxes.h"
#include "platform/win32/gui/colors.h"
#include "platform/win32/gui/container_background.h"
#include "platform/win32/gui/control.h"
#include "platform/win32/gui/fonts.h"
#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32::forms {

// A form as a top-level window owned by the application window, with every control a child
// window of its own (see control_windows.h). Controls are found by their id.
//
// The form's handlers run only inside its window procedure: clicks, text changes, close
// requests and keys (Enter, Escape, Alt+letter press buttons by a WM_COMMAND sent to the
// form, as the system's dialog manager does). An error a handler raises stops there and is
// shown in an error box; the program goes on.
//
// The form is laid out for the DPI of the monitor it is on: its FormSpec stays in 96-DPI units,
// and every rectangle, margin and font is scaled (platform/gui_scaling.h) when a control is
// created or placed. Moved to a monitor of another DPI (WM_DPICHANGED), the form takes the
// rectangle the system proposes and lays out every control again at the new DPI; wherever it
// goes, it stays inside its monitor's work area.
//
// Everything the form paints itself (its background, panels, labels, pictures, bevels, flat
// check boxes) is painted off-screen and copied in one piece, and its windows clip their
// children: nothing flickers, whether or not the form asks for double buffering. Progress
// bars and buttons that ask for it paint off-screen too.
class FormWindow final : public platform::gui::Form {
 public:
  FormWindow(const platform::gui::FormSpec& form, platform::gui::FormEvents& events,
             Application& application, MessageBoxes* errorBoxes = nullptr);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // The form that `window` (the form itself or any window inside it) belongs to, if any.
  static FormWindow* Owning(HWND window);

  WindowHandle Handle() const override;
  void SetText(int id, const std::u16string& text) override;
  std::u16string Text(int id) const override;
  void SetVisible(int id, bool visible) override;
  bool IsVisible(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void SetRtlReading(int id, bool rightToLeft) override;
  void Move(int id, int left, int top) override;
  void SetProgress(int id, int position) override;
  void SetLines(int id, const std::vector<std::u16string>& lines) override;
  int ItemIndex(int id) const override;
  void SetFocus(int id) override;
  void SelectAll(int id) override;
  int CaretPosition(int id) const override;
  void SetCaretPosition(int id, int position) override;
  void Repaint() override;
  void Show() override;
  void Hide() override;
  int ShowModal() override;

  // The keys the form handles itself, before the message is translated: Tab and Shift+Tab
  // (tab order), Enter (the focused or the default button), Escape (the cancel button),
  // arrows in a radio group, Alt+letter (the button with that accelerator). True when the
  // message was used up.
  bool HandleDialogKey(const MSG& msg);

  // The window procedure of the form and of its panels.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Shows an error a handler raised (nothing known about it when null).
  void ReportError(const std::exception* error);

 private:
  // Sent by the form to itself once its controls exist, so that OnCreate runs inside the
  // window procedure like every other handler.
  static constexpr UINT kCreatedMessage = WM_APP + 1;

  // Creation (form_window.cpp).
  void CreateFormWindow();
  SIZE ClientAt(UINT dpi) const;
  RECT FrameAt(UINT dpi) const;
  void PlaceForm(POINT corner);
  void AddControl(const platform::gui::ControlSpec& wanted);
  void RequireFreeId(int id) const;
  void SetInitialState(Control& control);
  HWND ContainerWindow(int parentId) const;

  // Finding controls.
  Control& At(int id);
  const Control& At(int id) const;
  Control* ByWindow(HWND window);
  bool IsForm(HWND window) const { return window == window_.Get(); }
  ContainerBackground& BackgroundOf(HWND container);

  // The control's lengths and font at the form's DPI.
  platform::gui::ControlSpec Scaled(const Control& control) const;
  HFONT FontOf(const Control& control);
  void FitLabel(Control& label);
  void FitLabels();
  HFONT FormFont();

  // Layout and state changes.
  void LayoutChildren(HWND container);
  void LayoutAll();
  void PlaceWindow(Control& control, const platform::gui::Rect& rect);
  void ApplyRtlReading(const Control& control, bool rightToLeft);
  void RecreateWindow(Control& control);
  void SelectRadioItem(const Control& group, int index);
  void ShowAndFocus();

  // Handlers of window messages (form_messages.cpp).
  void OnCommand(HWND from, int code);
  void OnButtonCommand(const Control& button, int code);
  LRESULT OnNotify(const NMHDR& header);
  void OnDrawItem(const DRAWITEMSTRUCT& item);
  HBRUSH OnControlColor(HDC dc, HWND child);
  void OnPaint(HWND container);
  void PaintBackground(HWND container, HDC dc);
  bool OnSetCursor(HWND target, int hitTest);
  void OnClose();
  void OnMoving(RECT& proposed) const;
  bool OnGetDpiScaledSize(UINT dpi, SIZE& size) const;
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void LoadPictureOf(Control& control);
  void ApplyFontsAndPictures();
  void RememberFocus();
  void RestoreFocus();
  void ShowAsDefault(HWND focusedButton);

  // Keyboard (form_keyboard.cpp).
  std::vector<HWND> TabStops() const;
  void AddTabStops(int parentId, std::vector<HWND>& stops) const;
  HWND FocusTarget(const Control& control) const;
  bool MoveFocus(bool forward);
  bool PressFocusedOrDefaultButton();
  bool PressCancelButton();
  bool MoveInRadioGroup(int step);
  bool PressAccelerator(wchar_t key);
  void Press(const Control& button);

  platform::gui::FormSpec form_;
  platform::gui::FormEvents& events_;
  Application& application_;
  MessageBoxes* errorBoxes_;  // null: a plain system box
  UINT dpi_;                  // of the monitor the form is on
  FontCache fonts_;
  BrushCache brushes_;
  ContainerBackground background_;
  std::vector<Control> controls_;
  bool created_ = false;
  bool modal_ = false;
  bool mainForm_ = false;
  int modalResult_ = platform::gui::kMrNone;
  HWND lastFocus_ = nullptr;
  // Last: destroyed first, with every child window, while the rest is still there.
  UniqueWindow window_;
};

}  // namespace kelvora::platform::win32::forms
