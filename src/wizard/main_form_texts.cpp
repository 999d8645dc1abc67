/*
 * Holds the wizard's fixed texts in Persian and English and puts one language's set on a form. The
 * table is keyed by control id, so it serves a whole form through ApplyLanguageTexts or a lookup
 * of one text, as the unattended run does for kLimitLab. The sponsor label is not in it because
 * its text needs the host; callers set that one separately with SponsorText.
 */
#include "wizard/main_form_texts.h"

#include "wizard/main_form_layout.h"

namespace kelvora::wizard {
// The nineteen texts that follow the interface language, in the order they are set. The
// Persian texts keep their exact code points: the licence texts use the Persian yeh and keheh
// (U+06CC, U+06A9), the others the Arabic yeh and kaf (U+064A, U+0643).
const std::array<LanguageText, 19>& LanguageTexts() {
  // The array size must match the entries: one too many does not compile, one too few leaves a
  // last entry with id 0 and null texts. kNextLab and kEndLab quote the captions of kNextBtn and
  // kExitBtn, so change those together. An ampersand marks the access key, as x in "E&xit".
  static const std::array<LanguageText, 19> texts = {{
      {kEndLab, u"براي خروج روي كليد \"خروج\" كليك كنيد", u"To quit setup press \"Exit\""},
      {kEndRunChk, u"لغات فرهنگ اجراي", u"Lunch Dictionary"},
      {kExitBtn, u"خروج", u"E&xit"},
      {kLimitLab,
       u"نصب برنامه از طريق كاربر محدود امكان پذير نيست. شما بايد توسط كاربر مدير وارد ويندوز شويد "
       u"و يا از مدير بخواهيد تا برنامه را نصب كند",
       u"It's not possible to install this application under a limited user account. You have to "
       u"logon with an administrator accont or ask your computer/network administrator to intall "
       u"this program."},
      {kFilePBLab, u"پيشرفت عمليات جاري", u"Current Operation progress"},
      {kMainPBLab, u"پيشرفت كلي نصب", u"Installation progress"},
      {kNextBtn, u"< ادامه", u"&Next >"},
      {kNextLab, u"براي ادامه عمليات روي كليد \"ادامه\" كليك كنيد", u"Click \"Next\" to continue"},
      {kWaitLab, u"عمليات نصب در حال انجام است، لطفاً صبر كنيد",
       u"Installation is in progress, Please wait..."},
      {kWelcomeLab, u"به برنامه نصب فرهنگ لغت Kelvora خوش آمديد",
       u"Welcome to Kelvora Dictionary Setup!"},
      {kBrowseBtn, u"تغيير...", u"Change..."},
      {kDeskSC, u"Desktop ايجاد ميانبر روي", u"Create shortcut on desktop"},
      {kSpaceErrLab,
       u"فضاي خالي در مسير انتخاب شده كمتر از مقدار مورد نياز است. لطفاً مسير ديگري تعيين كنيد",
       u"Free space on selected drive is less than required, Please change the installation path."},
      {kStartSC, u"All programs ايجاد گروه در", u"Create a group in \"All programs\""},
      {kPathLab, u"مسير نصب", u"Installation Path"},
      {kFSpaceLab, u"فضاي خالي موجود:", u"Free space available:"},
      {kRSpaceLab, u"فضاي خالي مورد نياز:", u"Required free space:"},
      {kLicCB, u"شرایط استفاده را خواندم و پذیرفتم",
       u"I accept the terms in the license agreement"},
      {kLicLab, u"لطفاً پیش از نصب شرایط استفاده زیر را به دقت خوانده و تایید کنید",
       u"Please read and agree to the license terms below before installing"},
  }};
  return texts;
}

void ApplyLanguageTexts(platform::gui::Form& form, lib::Language language) {
  // Every value other than kPersian gets the English texts.
  const bool persian = language == lib::Language::kPersian;
  for (const LanguageText& text : LanguageTexts()) {
    // Sets text only; a hidden control stays hidden, ready for when its page is shown.
    form.SetText(text.controlId, persian ? text.persian : text.english);
  }
}

std::u16string SponsorText(lib::Language language, const std::u16string& sponsorHost) {
  // A string object, since two literals cannot be joined with +. The words come before the host in
  // both languages.
  const std::u16string words =
      language == lib::Language::kPersian ? u"حمایت شده توسط" : u"Supported by";
  return words + u" " + sponsorHost;
}

}  // namespace kelvora::wizard
