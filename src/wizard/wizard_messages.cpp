/*
 * Builds the wizard's message boxes as plain request values; putting a box on screen and reading
 * its answer is left to whoever receives the request. The three error messages hand both wordings
 * to lib::ErrorBox, English first and Persian second, together with the chosen language. The
 * yes/no question does not go through that helper and fills in a whole request for each language
 * itself.
 */
#include "wizard/wizard_messages.h"

#include <utility>

#include "lib/language_boxes.h"

namespace kelvora::wizard {
namespace mb = platform::mb;

platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    lib::Language language) {
  return lib::ErrorBox(wizard, language, u"You have already installed this product.",
                       u"شما این برنامه را قبلاً نصب کرده اید.");
}

platform::MessageBoxRequest NotCompletedQuestion(platform::WindowHandle wizard,
                                                 lib::Language language) {
  // Persian is the tested case, so any other language value gets the English box.
  if (language == lib::Language::kPersian) {
    // The Persian request adds flags for right alignment and right-to-left reading, which the
    // English one leaves out; text, caption, flags and languageId belong together and change as a
    // set.
    return {.owner = wizard,
            .text = u"عمليات نصب هنوز به اتمام نرسيده است، آيا مطمئن هستيد؟",
            .caption = u"اخطار",
            .flags = mb::kYesNo | mb::kIconWarning | mb::kRight | mb::kRtlReading,
            .languageId = lib::kPersianLanguageId};
  }
  return {.owner = wizard,
          .text = u"Setup is not completed yet, Are you sure?",
          .caption = u"Warning",
          .flags = mb::kYesNo | mb::kIconWarning,
          .languageId = lib::kEnglishLanguageId};
}

platform::MessageBoxRequest FolderNotEmptyMessage(platform::WindowHandle wizard,
                                                  lib::Language language) {
  return lib::ErrorBox(
      wizard, language,
      u"Error deleting the specified folder because it is not empty. Please change "
      u"the installation path.",
      u"پوشه انتخاب شده خالي نيست. لطفاً يك مسير ديگر انتخاب كنيد.");
}

platform::MessageBoxRequest FolderNotCreatedMessage(platform::WindowHandle wizard,
                                                    lib::Language language) {
  return lib::ErrorBox(wizard, language,
                       u"Error creating the specified folder. Please change the installation path.",
                       u"امكان ايجاد پوشه تعيين شده نيست. لطفاً مسير ديگري انتخاب كنيد.");
}

}  // namespace kelvora::wizard
