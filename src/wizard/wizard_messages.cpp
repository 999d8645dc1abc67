#include "wizard/wizard_messages.h"

#include "startup/setup_state.h"

namespace kelvora::wizard {
namespace {

namespace mb = platform::mb;
constexpr std::uint16_t kLangEnglish = 1033;
constexpr std::uint16_t kLangPersian = 41;

bool IsPersian(const std::u16string& setupLang) { return setupLang == startup::kPersian; }

}  // namespace

platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang) {
  if (IsPersian(setupLang)) {
    return {.owner = wizard,
            .text = u"شما این برنامه را قبلاً نصب کرده اید.",
            .caption = u"خطا",
            .flags = mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading,
            .languageId = kLangPersian};
  }
  return {.owner = wizard,
          .text = u"You have already installed this product.",
          .caption = u"Error",
          .flags = mb::kOk | mb::kIconError,
          .languageId = kLangEnglish};
}

platform::MessageBoxRequest NotCompletedQuestion(platform::WindowHandle wizard,
                                                 const std::u16string& setupLang) {
  if (IsPersian(setupLang)) {
    return {.owner = wizard,
            .text = u"عمليات نصب هنوز به اتمام نرسيده است، آيا مطمئن هستيد؟",
            .caption = u"اخطار",
            .flags = mb::kYesNo | mb::kIconWarning | mb::kRight | mb::kRtlReading,
            .languageId = kLangPersian};
  }
  return {.owner = wizard,
          .text = u"Setup is not completed yet, Are you sure?",
          .caption = u"Warning",
          .flags = mb::kYesNo | mb::kIconWarning,
          .languageId = kLangEnglish};
}

}  // namespace kelvora::wizard
