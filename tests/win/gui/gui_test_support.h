#pragma once

// What the GUI tests share: an application window per test, forms made from FormSpecs,
// the windows of their controls read through the system, handlers that record what they
// were told, and a closer for the error boxes a failing handler shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/win32/application_win32.h"

namespace kelvora::guitest {

namespace gui = platform::gui;

// The window of control `id` anywhere inside `form` (panels included), or null.
HWND Descendant(HWND form, int id);
std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
// The window's rectangle in its parent's client coordinates.
gui::Rect RectInParent(HWND window);
// The font a control answers to WM_GETFONT.
LOGFONTW FontOf(HWND window);
// The face name of the font the system actually picks for `font` (Tahoma when it is there).
std::wstring RealizedFace(HFONT font);
// WS_VISIBLE of the window itself (not of its parents).
bool HasVisibleStyle(HWND window);
// The pixel shown at a point of `window`'s client area (read through its own device context).
COLORREF PixelAt(HWND window, int x, int y);

// What a form told its handlers, in order: "create", "click 3", "change 7", "close?".
class RecordingEvents : public gui::FormEvents {
 public:
  void OnCreate() override;
  void OnClick(int controlId) override;
  void OnChange(int controlId) override;
  bool OnCloseQuery() override;

  std::vector<std::string> log;
  bool allowClose = true;
  // Run inside the handlers, after the entry is logged.
  std::function<void()> onCreate;
  std::function<void(int)> onClick;
  std::function<void(int)> onChange;
};

// The application window of the test program, as setup.exe has one; forms are owned by it.
// One for all tests: under Wine without a window manager, taking a shown top-level window off
// the screen waits two seconds for a manager that never answers.
platform::win32::Win32Application& SharedApplication();

class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  void TearDown() override;

  std::unique_ptr<gui::Form> Create(const gui::FormSpec& form) { return Create(form, events_); }
  std::unique_ptr<gui::Form> Create(const gui::FormSpec& form, gui::FormEvents& events);
  static HWND Window(const gui::Form& form);
  // Handles every message waiting now (posted clicks, keys).
  void Pump() { app_.ProcessMessages(); }
  HWND AppWindow() const;

  platform::win32::Win32Application& app_ = SharedApplication();
  RecordingEvents events_;
};

// A form of the given client size with the given controls, a plain dialog otherwise.
gui::FormSpec FormWith(std::vector<gui::ControlSpec> controls, int width = 400, int height = 300);

// Answers the error boxes of this thread while it lives: each one's caption and text are kept
// and its OK button pressed (posted BM_CLICK). A thread timer finds them, so it works inside
// the box's own modal loop.
class ErrorBoxCloser {
 public:
  ErrorBoxCloser();
  ~ErrorBoxCloser();
  ErrorBoxCloser(const ErrorBoxCloser&) = delete;
  ErrorBoxCloser& operator=(const ErrorBoxCloser&) = delete;

  struct Box {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool errorIcon = false;
  };
  const std::vector<Box>& Boxes() const { return boxes_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  UINT_PTR timer_ = 0;
  std::vector<Box> boxes_;
  std::vector<HWND> answered_;
};

}  // namespace kelvora::guitest
