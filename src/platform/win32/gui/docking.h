#pragma once

#include <optional>
#include <vector>

#include "platform/gui.h"

namespace kelvora::platform::win32::forms {

// One child of a container, as docking sees it.
struct DockItem {
  platform::gui::Dock dock = platform::gui::Dock::kNone;
  platform::gui::Margins margins;
  int height = 0;  // kept by top and bottom docking
  bool visible = true;
  int designTop = 0;  // where the layout placed it with every docked sibling shown
};

// Where docking puts the children of a container of the given client size, in their order:
// top-docked ones stack down from the top edge and bottom-docked ones up from the bottom edge,
// each in the order of their designed places (the one designed nearest its edge goes first;
// creation order between equals), with its margins around it and the container's width less its
// side margins; a client-docked one then fills what is left. A hidden child takes no room. Children
// that are not docked, or hidden, get nothing: they stay where they are.
std::vector<std::optional<platform::gui::Rect>> DockLayout(int width, int height,
                                                           const std::vector<DockItem>& items);

}  // namespace kelvora::platform::win32::forms
