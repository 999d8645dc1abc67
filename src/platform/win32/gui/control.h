#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gui.h"
#include "platform/win32/gui/buffered_paint.h"
#include "platform/win32/gui/container_background.h"
#include "platform/win32/gui/pictures.h"

namespace kelvora::platform::win32::forms {

// One control of a form: what it was created from and the windows that show it. The windows
// are children of the form window and are destroyed with it; the picture outlives them.
struct Control {
  explicit Control(const platform::gui::ControlSpec& from) : description(from) {}

  platform::gui::ControlSpec description;
  HWND window = nullptr;
  std::vector<HWND> items;  // a radio group's radio buttons, in item order
  std::optional<Picture> picture;
  std::optional<ContainerBackground> background;  // a panel's
  std::unique_ptr<OffscreenSurface> offscreen;    // a control painting off-screen
  // A label's font when its text needs a smaller one than the form's at its DPI.
  std::optional<platform::gui::Font> letters;

  // Its window and a radio group's items.
  std::vector<HWND> Windows() const {
    std::vector<HWND> windows = {window};
    windows.insert(windows.end(), items.begin(), items.end());
    return windows;
  }
  bool IsContainer() const {
    return description.kind == platform::gui::Kind::kPanel ||
           description.kind == platform::gui::Kind::kGradientPanel;
  }
  bool IsDocked() const { return description.dock != platform::gui::Dock::kNone; }
  // Painted by the form (WM_DRAWITEM): labels, images and bevels.
  bool IsOwnerDrawn() const {
    return description.kind == platform::gui::Kind::kLabel ||
           description.kind == platform::gui::Kind::kImage ||
           description.kind == platform::gui::Kind::kBevel;
  }
};

}  // namespace kelvora::platform::win32::forms
