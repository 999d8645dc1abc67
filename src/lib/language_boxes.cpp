/*
 * Builds the request for an error box without showing it: the caller passes both texts, and the
 * language picks one together with the matching caption, flags and language id.
 */
#include "lib/language_boxes.h"

#include <utility>

namespace kelvora::lib {

platform::MessageBoxRequest ErrorBox(platform::WindowHandle wizard, Language language,
                                     std::u16string english, std::u16string persian) {
  namespace mb = platform::mb;
  if (language == Language::kPersian) {
    return {.owner = wizard,
            .text = std::move(persian),
            .caption = u"خطا",
            .flags = mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading,
            .languageId = kPersianLanguageId};
  }
  // Any value other than kPersian ends here, so a language added to the enum would get the English
  // box.
  return {.owner = wizard,
          .text = std::move(english),
          .caption = u"Error",
          .flags = mb::kOk | mb::kIconError,
          .languageId = kEnglishLanguageId};
}

}  // namespace kelvora::lib
