/*
 * Compares the message boxes that start-up can show, field by field. The functions under test only
 * build a MessageBoxRequest, so no box appears and no fake is needed. The texts are compared
 * whole, including their line breaks.
 */
#include "startup/startup_messages.h"

#include <gtest/gtest.h>

namespace kelvora::startup {
namespace {

namespace mb = platform::mb;
// An arbitrary value: it is compared with the owner field and never used as a window.
constexpr platform::WindowHandle kApp = 0x42;

TEST(StartupMessages, EnglishBoxesAreOwnedByTheApplicationWindowWithoutLanguageId) {
  // The address is a filler, since this test does not look at the requirements text.
  const platform::MessageBoxRequest boxes[] = {PayloadMessage(kApp), RunningProductMessage(kApp),
                                               RequirementsMessage(kApp, u"x@y.z")};
  for (const auto& box : boxes) {
    EXPECT_EQ(box.owner, kApp);
    EXPECT_EQ(box.caption, u"Error");
    EXPECT_EQ(box.flags, mb::kOk | mb::kIconError);
    EXPECT_FALSE(box.languageId.has_value());
  }
  EXPECT_EQ(PayloadMessage(kApp).text,
            u"Setup files were not found, modified or damaged.\r\n\r\nTerminating application...");
  EXPECT_EQ(RunningProductMessage(kApp).text,
            u"Kelvora smart dictionary is currently running, Quit from all Kelvora smart "
            u"dictionaries and try again.\r\n\r\nTerminating application...");
}

// The line breaks here are "\n\r", the reverse of the "\r\n" in the other English boxes. Putting
// them in the usual order would fail this comparison.
TEST(StartupMessages, RequirementsLinesAreSeparatedByLineFeedThenCarriageReturn) {
  EXPECT_EQ(RequirementsMessage(kApp, u"help@kelvora.example").text,
            u"The minimum system requirement is not available:\n\r\n\r"
            u"OS: Windows 2000 or Windows XP.\n\r"
            u"Graphics: Minimum of 800x600 resolution.\n\r"
            u"System Components: Tahoma font should be installed.\n\r\n\r"
            u"For more information consult with: help@kelvora.example\n\r\n\r"
            u"Terminating application...");
}

TEST(StartupMessages, ConfigurationBoxIsPersianRightToLeftButNotRightAligned) {
  const auto box = ConfigurationMessage(kApp);
  // Spelled by code point: the Arabic yeh (U+064A) and Arabic kaf forms are the system's own.
  EXPECT_EQ(box.text,
            u"\u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0642\u0627\u062F\u0631 "
            u"\u0628\u0647 \u062E\u0648\u0627\u0646\u062F\u0646 "
            u"\u0645\u0642\u0627\u062F\u064A\u0631 \u0635\u062D\u064A\u062D "
            u"\u0646\u064A\u0633\u062A.");
  EXPECT_EQ(box.caption, u"\u062E\u0637\u0627");
  EXPECT_EQ(box.flags, mb::kOk | mb::kIconError | mb::kRtlReading);
  // Right-to-left reading and right alignment are separate flags in Windows, so the absence of the
  // second is stated on its own.
  EXPECT_EQ(box.flags & mb::kRight, 0U);
  EXPECT_EQ(box.languageId, std::optional<std::uint16_t>(41));
  EXPECT_EQ(box.owner, kApp);
}

// Having no owner window to disable, the box uses the task-modal flag, which blocks the thread's
// top-level windows instead.
TEST(StartupMessages, ApplicationErrorIsTaskModalWithoutOwner) {
  const auto box = ApplicationErrorMessage(u"System Error.  Code: 5.\r\nAccess is denied.");
  EXPECT_EQ(box.caption, u"Application Error");
  EXPECT_EQ(box.owner, platform::kNoWindow);
  EXPECT_EQ(box.flags, mb::kOk | mb::kIconError | mb::kTaskModal);
  EXPECT_EQ(box.text, u"System Error.  Code: 5.\r\nAccess is denied.");
}

}  // namespace
}  // namespace kelvora::startup
