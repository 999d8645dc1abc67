#pragma once

// What the end-to-end tests read off any of setup's windows: rectangles, where the keyboard
// focus is, and taking the keyboard for a form before pressing keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "driver/driver.h"

namespace kelvora::e2e {

// How long a test waits for a window to appear or to change.
inline constexpr Duration kWindowDeadline{15'000};

// A rectangle as a test reads it: left, top, width, height.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* out);
Box BoxOf(const RECT& rect);
// The client area: where the program draws, without frame and caption.
Box ClientBox(const Window& window);

std::string ControlName(int id);

// Whether `window` is the form or one of its controls.
bool IsInside(const Window& form, const std::optional<Window>& window);

// Makes `form` the window keys go to and waits until its program has put the keyboard focus
// inside it.
::testing::AssertionResult TakeKeyboard(const Window& form);

}  // namespace kelvora::e2e
