#include "driver/message_box.h"

#include <algorithm>
#include <array>
#include <limits>

#include "driver/screen_image.h"

namespace kelvora::e2e {
namespace {

// Every button a message box can carry: IDOK .. IDCONTINUE (IDHELP among them).
constexpr int kFirstButtonId = IDOK;
constexpr int kLastButtonId = IDCONTINUE;

// The standard icons a message box chooses from; an icon is judged by its nearest one.
const std::array<LPCWSTR, 4> kStandardIcons = {IDI_ERROR, IDI_WARNING, IDI_INFORMATION,
                                               IDI_QUESTION};

// Mean difference per channel below which two renderings of an icon count as the same;
// renderings of different standard icons differ by far more.
constexpr double kSameIconLimit = 8.0;

// A box in its modal loop answers sent messages at once; this only guards against a hung one.
constexpr UINT kReplyTimeoutMs = 2000;

bool IsRightToLeft(const Window& window) {
  const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE));
  return (extended & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING)) != 0;
}

// Wine keeps the icon control of a box without an icon, visible but holding none.
bool ShowsAnIcon(const Window& iconControl) {
  DWORD_PTR icon = 0;
  return SendMessageTimeoutW(iconControl.Handle(), STM_GETICON, 0, 0, SMTO_ABORTIFHUNG,
                             kReplyTimeoutMs, &icon) != 0 &&
         icon != 0;
}

bool IsShownButton(const std::optional<Window>& control) {
  return control && control->IsVisible() && control->ClassName() == L"Button";
}

}  // namespace

MessageBoxInfo ReadMessageBox(const Window& box) {
  MessageBoxInfo info;
  info.caption = box.Text();
  info.rightToLeft = IsRightToLeft(box);
  if (const std::optional<Window> text = box.Child(kMessageBoxTextId)) {
    info.text = text->Text();
    info.rightToLeft = info.rightToLeft || IsRightToLeft(*text);
  }
  for (int id = kFirstButtonId; id <= kLastButtonId; ++id) {
    if (IsShownButton(box.Child(id))) info.buttons.push_back(id);
  }
  const std::optional<Window> icon = box.Child(kMessageBoxIconId);
  info.hasIcon = icon && icon->IsVisible() && ShowsAnIcon(*icon);
  return info;
}

std::vector<Window> ShownDialogs(DWORD processId) {
  return TopLevelWindows(processId, WindowFilter{.className = kDialogClass});
}

std::optional<Window> WaitForDialog(DWORD processId, Duration timeout) {
  return WaitForTopLevelWindow(processId, WindowFilter{.className = kDialogClass}, timeout);
}

bool ShowsStandardIcon(const Window& box, LPCWSTR standardIcon) {
  const std::optional<Window> control = box.Child(kMessageBoxIconId);
  if (!control || !control->IsVisible()) return false;
  const RECT rect = control->ScreenRect();
  const Image shown = CaptureScreen(rect);
  // The standard icons leave their corners clear: the corner shows the box's background.
  const COLORREF background = shown.Pixel(0, 0);

  LPCWSTR nearest = nullptr;
  double nearestDifference = std::numeric_limits<double>::max();
  for (LPCWSTR candidate : kStandardIcons) {
    const Image drawn =
        RenderIcon(LoadIconW(nullptr, candidate), shown.Width(), shown.Height(), background);
    const double difference =
        std::min(MeanDifference(shown, drawn), MeanDifference(shown, drawn.Mirrored()));
    if (difference < nearestDifference) {
      nearest = candidate;
      nearestDifference = difference;
    }
  }
  return nearest == standardIcon && nearestDifference < kSameIconLimit;
}

}  // namespace kelvora::e2e
