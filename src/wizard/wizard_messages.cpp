#include "wizard/wizard_messages.h"

#include <utility>

#include "startup/setup_state.h"

namespace kelvora::wizard {
namespace {

namespace mb = platform::mb;
constexpr std::uint16_t kLangEnglish = 1033;
constexpr std::uint16_t kLangPersian = 41;

bool IsPersian(const std::u16string& setupLang) { return setupLang == startup::kPersian; }

}  // namespace

platform::MessageBoxRequest ErrorBox(platform::WindowHandle wizard, const std::u16string& setupLang,
                                     std::u16string english, std::u16string persian) {
  if (IsPersian(setupLang)) {
    return {.owner = wizard,
            .text = std::move(persian),
            .caption = u"خطا",
            .flags = mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading,
            .languageId = kLangPersian};
  }
  return {.owner = wizard,
          .text = std::move(english),
          .caption = u"Error",
          .flags = mb::kOk | mb::kIconError,
          .languageId = kLangEnglish};
}

platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang) {
  return ErrorBox(wizard, setupLang, u"You have already installed this product.",
                  u"شما این برنامه را قبلاً نصب کرده اید.");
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

platform::MessageBoxRequest FolderNotEmptyMessage(platform::WindowHandle wizard,
                                                  const std::u16string& setupLang) {
  return ErrorBox(wizard, setupLang,
                  u"Error deleting the specified folder because it is not empty. Please change "
                  u"the installation path.",
                  u"پوشه انتخاب شده خالي نيست. لطفاً يك مسير ديگر انتخاب كنيد.");
}

platform::MessageBoxRequest FolderNotCreatedMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang) {
  return ErrorBox(wizard, setupLang,
                  u"Error creating the specified folder. Please change the installation path.",
                  u"امكان ايجاد پوشه تعيين شده نيست. لطفاً مسير ديگري انتخاب كنيد.");
}

}  // namespace kelvora::wizard
