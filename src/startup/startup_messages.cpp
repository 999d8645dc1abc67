/*
 * Composes the message boxes of start-up as plain request values; nothing is shown here, the
 * caller passes them to its MessageBoxes service. The English error boxes share EnglishError,
 * while the configuration and application error boxes set their own language, flags or owner. Each
 * box has OK as its only button, and for several of them the start-up sequence sets AbortSetup
 * when OK comes back.
 */
#include "startup/startup_messages.h"

#include "lib/interface_language.h"

namespace kelvora::startup {
namespace {

namespace mb = platform::mb;

// Takes the text by value and moves it into the request, so a message built at run time is not
// copied again.
platform::MessageBoxRequest EnglishError(platform::WindowHandle owner, std::u16string text) {
  return {.owner = owner,
          .text = std::move(text),
          .caption = u"Error",
          .flags = mb::kOk | mb::kIconError,
          .languageId = std::nullopt};
}

}  // namespace

platform::MessageBoxRequest PayloadMessage(platform::WindowHandle owner) {
  return EnglishError(owner,
                      u"Setup files were not found, modified or damaged.\r\n\r\n"
                      u"Terminating application...");
}

platform::MessageBoxRequest RunningProductMessage(platform::WindowHandle owner) {
  return EnglishError(owner,
                      u"Kelvora smart dictionary is currently running, Quit from all Kelvora "
                      u"smart dictionaries and try again.\r\n\r\nTerminating application...");
}

platform::MessageBoxRequest RequirementsMessage(platform::WindowHandle owner,
                                                std::u16string_view supportEmail) {
  // The lines of this message are separated by LF CR pairs, unlike the other messages.
  std::u16string text =
      u"The minimum system requirement is not available:\n\r\n\r"
      u"OS: Windows 2000 or Windows XP.\n\r"
      u"Graphics: Minimum of 800x600 resolution.\n\r"
      u"System Components: Tahoma font should be installed.\n\r\n\r"
      u"For more information consult with: ";
  // The address is appended as given; an empty one leaves the sentence ending at "with: ".
  text += supportEmail;
  text += u"\n\r\n\rTerminating application...";
  return EnglishError(owner, std::move(text));
}

// Used when AppName, LinkExe or ReqFreeSpace is unusable. The explicit language id goes with the
// Persian text, where the English boxes leave it unset.
platform::MessageBoxRequest ConfigurationMessage(platform::WindowHandle owner) {
  // Persian whatever the user chooses later: it comes before the language step. Right-to-left
  // reading, but not right-aligned.
  return {.owner = owner,
          .text = u"برنامه نصب قادر به خواندن مقادير صحيح نيست.",
          .caption = u"خطا",
          .flags = mb::kOk | mb::kIconError | mb::kRtlReading,
          .languageId = lib::kPersianLanguageId};
}

// Has no owner window, so the task-modal flag is what blocks the thread's other top-level windows
// until the box is answered. The text is copied, so the request does not depend on the caller's
// view staying valid.
platform::MessageBoxRequest ApplicationErrorMessage(std::u16string_view errorText) {
  return {.owner = platform::kNoWindow,
          .text = std::u16string(errorText),
          .caption = u"Application Error",
          .flags = mb::kOk | mb::kIconError | mb::kTaskModal,
          .languageId = std::nullopt};
}

}  // namespace kelvora::startup
