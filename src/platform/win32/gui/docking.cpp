#include "platform/win32/gui/docking.h"

#include <algorithm>

namespace kelvora::platform::win32::forms {

using platform::gui::Dock;
using platform::gui::Rect;

std::vector<std::optional<Rect>> DockLayout(int width, int height,
                                            const std::vector<DockItem>& items) {
  std::vector<std::optional<Rect>> placed(items.size());
  // Docked children stack in the order of their designed places, so that a layout keeps its
  // look whichever of its docked children are hidden: top-docked ones from the top down, then
  // bottom-docked ones from the bottom up.
  std::vector<std::size_t> tops;
  std::vector<std::size_t> bottoms;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].dock == Dock::kTop) tops.push_back(i);
    if (items[i].dock == Dock::kBottom) bottoms.push_back(i);
  }
  std::stable_sort(tops.begin(), tops.end(), [&items](std::size_t a, std::size_t b) {
    return items[a].designTop < items[b].designTop;
  });
  std::stable_sort(bottoms.begin(), bottoms.end(), [&items](std::size_t a, std::size_t b) {
    return items[a].designTop > items[b].designTop;
  });
  std::vector<std::size_t> order = tops;
  order.insert(order.end(), bottoms.begin(), bottoms.end());
  int top = 0;
  int bottom = height;
  for (const std::size_t i : order) {
    const DockItem& item = items[i];
    if (!item.visible) continue;
    const auto& m = item.margins;
    if (item.dock == Dock::kTop) {
      placed[i] = Rect{m.left, top + m.top, width - m.left - m.right, item.height};
      top += m.top + item.height + m.bottom;
    } else if (item.dock == Dock::kBottom) {
      placed[i] =
          Rect{m.left, bottom - m.bottom - item.height, width - m.left - m.right, item.height};
      bottom -= m.top + item.height + m.bottom;
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DockItem& item = items[i];
    if (!item.visible || item.dock != Dock::kClient) continue;
    const auto& m = item.margins;
    placed[i] =
        Rect{m.left, top + m.top, width - m.left - m.right, bottom - top - m.top - m.bottom};
  }
  return placed;
}

}  // namespace kelvora::platform::win32::forms
