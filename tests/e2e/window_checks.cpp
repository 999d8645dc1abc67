/*
 * Expresses window rectangles as comparable, printable boxes and moves the keyboard into a form
 * before a test presses keys.
 */
#include "window_checks.h"

namespace kelvora::e2e {

void PrintTo(const Box& box, std::ostream* out) {
  *out << "{" << box.left << ", " << box.top << ", " << box.width << "x" << box.height << "}";
}

// RECT's right and bottom edges are exclusive, so plain differences give the size: {10, 20, 110,
// 70} becomes 100x50 at (10, 20).
Box BoxOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Box ClientBox(const Window& window) {
  const SIZE size = window.ClientSize();
  return {0, 0, size.cx, size.cy};
}

std::string ControlName(int id) { return "control " + std::to_string(id); }

bool IsInside(const Window& form, const std::optional<Window>& window) {
  // IsChild is false for the form itself, hence the separate comparison; no focus at all counts as
  // outside.
  return window && (*window == form || IsChild(form.Handle(), window->Handle()));
}

::testing::AssertionResult TakeKeyboard(const Window& form) {
  if (!BringToForeground(form, kWindowDeadline)) {
    return ::testing::AssertionFailure() << "the system did not bring the window forward";
  }
  if (!WaitUntil([&] { return IsInside(form, form.KeyboardFocus()); }, kWindowDeadline)) {
    return ::testing::AssertionFailure() << "the window never took the keyboard focus";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kelvora::e2e
