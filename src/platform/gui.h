#pragma once

// The program's own small GUI framework, seen from the portable code: forms described as
// data (a FormSpec with its ControlSpecs), created by the platform as real windows with every
// control a child window of its own, and driven through the Form interface by control id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_handle.h"

namespace kelvora::platform::gui {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// A colour: red, green and blue, or one of the system's colours by its index.
struct Color {
  std::uint32_t value = 0;  // 0x00BBGGRR, or the system colour index
  bool system = false;
  bool operator==(const Color&) const = default;
};
constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
              (static_cast<std::uint32_t>(b) << 16),
          false};
}
// A colour given as the Delphi-style decimal number 0x00BBGGRR.
constexpr Color FromBgr(std::uint32_t bgr) { return {bgr, false}; }
constexpr Color SystemColor(std::uint32_t index) { return {index, true}; }
namespace colors {
inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kGray = Rgb(128, 128, 128);
inline constexpr Color kRed = Rgb(255, 0, 0);
inline constexpr Color kWindow = SystemColor(5);      // COLOR_WINDOW
inline constexpr Color kBtnFace = SystemColor(15);    // COLOR_BTNFACE
inline constexpr Color kWindowText = SystemColor(8);  // COLOR_WINDOWTEXT
}  // namespace colors

// Character sets of the system's font API.
enum class Charset : std::uint8_t { kDefault = 1, kArabic = 178 };

// Every font of the program is Tahoma; only height, weight and character set vary.
struct Font {
  int height = -11;  // pixels, negative: character height without internal leading
  bool bold = false;
  Charset charset = Charset::kDefault;
  bool operator==(const Font&) const = default;
};

enum class Kind {
  kLabel,           // transparent static text
  kButton,          // push button; "&" marks its Alt accelerator
  kCheckBox,        // standard check box
  kOfficeCheckBox,  // check box with the flat look of the wizard, same Checked / OnClick
  kRadioGroup,      // framed group of radio items in columns; reports its item index
  kEdit,            // single-line edit; OnChange on every change of its text
  kMemo,            // multi-line read-only text, filled by lines
  kProgressBar,     // smooth bar, range 0 to 100
  kBevel,           // lowered box (a separator)
  kImage,           // picture from a resource
  kGradientPanel,   // panel shading from `background` to `gradientTo`, with a border
  kPanel,           // plain panel with a raised bevel
};

enum class HAlign { kLeft, kCenter, kRight };

// Where an aligned control sits: at the top or bottom edge of its parent, taking the
// parent's width less its margins, stacked in creation order; a hidden aligned control takes
// no room. Unaligned controls keep their rectangle.
enum class Dock { kNone, kTop, kBottom, kClient };
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Margins&) const = default;
};

struct ControlSpec {
  int id = 0;        // stable control id, also the child window's id
  int parentId = 0;  // 0: the form's client area; otherwise a panel's id
  Kind kind = Kind::kLabel;
  Rect rect{};  // relative to the parent; for docked controls, where docking puts it
  std::u16string text{};
  Font font{};
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  HAlign align = HAlign::kLeft;
  bool verticalCenter = false;
  bool wordWrap = false;
  bool rtlReading = false;  // right-to-left reading order (and right alignment of text)
  std::optional<Color> textColor{};
  std::optional<Color> background{};
  std::optional<Color> gradientTo{};
  std::optional<Color> borderColor{};
  bool defaultButton = false;  // Enter presses it
  bool cancelButton = false;   // Escape presses it
  int modalResult = 0;         // a button of a modal form closes it with this result
  int tabOrder = -1;           // among its siblings; -1: not a tab stop
  bool doubleBuffered = false;
  bool handCursor = false;
  bool readOnly = false;
  bool verticalScrollBar = false;
  std::vector<std::u16string> items{};  // radio group
  int columns = 1;                      // radio group
  int itemIndex = -1;                   // radio group
  int pictureResource = 0;              // image, bitmap button face: resource id
  Dock dock = Dock::kNone;
  Margins margins{};
};

enum class Border {
  kDialog,         // dialog frame with the close box only
  kDialogNoIcons,  // dialog frame with no system menu and no boxes at all
};

struct FormSpec {
  std::u16string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  Border border = Border::kDialog;
  bool stayOnTop = false;
  bool snapToScreenEdges = false;  // snaps to the work area's edges when dragged near them
  bool rightToLeftReading = false;
  bool doubleBuffered = false;
  Color color = colors::kBtnFace;
  Font font;
  std::vector<ControlSpec> controls;  // in creation order
};

// Modal results.
inline constexpr int kMrNone = 0;
inline constexpr int kMrOk = 1;
inline constexpr int kMrCancel = 2;

// What a form tells the portable code. An error raised by a handler is caught by the
// framework and shown in an error box captioned with the application title; the program
// goes on.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Once, after the controls exist and before the form is first shown.
  virtual void OnCreate() {}
  // A button, check box, label or image was clicked (check boxes after their state changed).
  virtual void OnClick(int /*controlId*/) {}
  // An edit's text changed, by the user or by SetText.
  virtual void OnChange(int /*controlId*/) {}
  // The form is asked to close (close box, Alt+F4, the system): true lets it close.
  virtual bool OnCloseQuery() { return true; }
};

// A form that exists as a window. Every call names a control by its id.
class Form {
 public:
  virtual ~Form() = default;
  virtual WindowHandle Handle() const = 0;

  virtual void SetText(int id, const std::u16string& text) = 0;
  virtual std::u16string Text(int id) const = 0;
  virtual void SetVisible(int id, bool visible) = 0;
  virtual bool IsVisible(int id) const = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void SetRtlReading(int id, bool rightToLeft) = 0;
  virtual void Move(int id, int left, int top) = 0;
  virtual void SetProgress(int id, int position) = 0;
  virtual void SetLines(int id, const std::vector<std::u16string>& lines) = 0;
  virtual int ItemIndex(int id) const = 0;
  virtual void SetFocus(int id) = 0;
  virtual void SelectAll(int id) = 0;
  // An edit's caret, as a character index into its text (a selection collapses to it).
  virtual int CaretPosition(int id) const = 0;
  virtual void SetCaretPosition(int id, int position) = 0;
  // Paints what is invalid now, without waiting for the message loop.
  virtual void Repaint() = 0;

  // Shows the form as the application's main window.
  virtual void Show() = 0;
  // Hides the form without closing it.
  virtual void Hide() = 0;
  // Shows the form modally (its owner disabled meanwhile) and answers its modal result; a
  // close by the close box or the system gives kMrCancel.
  virtual int ShowModal() = 0;
};

}  // namespace kelvora::platform::gui
