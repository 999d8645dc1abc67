/*
 * Shows the missing Persian support as an error box with OK as its one button, and answers true
 * when the box returns OK, which makes the start-up sequence abort.
 */
#include "startup/persian_support_notice.h"

namespace kelvora::startup {

bool PersianSupportNotice::Show() {
  const platform::MessageBoxRequest request{
      .owner = owner_,
      .text =
          u"Persian extentions of windows (Right-to-left languages) is not installed. "
          u"Press Exit to see installation instructions.",
      .caption = u"Error",
      .flags = platform::mb::kOk | platform::mb::kIconError,
      .languageId = std::nullopt};
  return boxes_.Show(request) == platform::kIdOk;
}

}  // namespace kelvora::startup
