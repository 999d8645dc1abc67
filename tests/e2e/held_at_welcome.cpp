/*
 * Walks a running setup through the case where Next is refused: open the wizard, read and close
 * the box, see that the welcome page is still shown, then leave through Exit and its question. The
 * order matters, since each step needs the window the one before it brought up or closed.
 */
#include "held_at_welcome.h"

#include <gtest/gtest.h>

#include <optional>

#include "driver/input.h"
#include "driver/message_box.h"
#include "installation_walk.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;

}  // namespace

void ExpectHeldAtWelcomePage(const ChildProcess& setup) {
  const Window wizard = OpenWizard(setup, Language::kEnglish);
  const std::optional<Window> box = NextFromWelcome(setup, wizard);
  // A failed ASSERT returns from this function only, before the empty optional is read; the
  // calling test goes on unless it checks for fatal failures itself.
  ASSERT_TRUE(box) << "no box: Next went on to the licence page";
  EXPECT_EQ(ReadMessageBox(*box),
            (MessageBoxInfo{.caption = L"Error",
                            .text = L"You have already installed this product.",
                            .buttons = {IDOK},
                            .hasIcon = true,
                            .rightToLeft = false}));
  PressDialogButton(*box, IDOK);
  // The box closes in setup's own process, so its end is polled for before the pages behind it are
  // judged.
  EXPECT_TRUE(WaitUntil([&] { return !box->Exists(); }, kStepDeadline));
  EXPECT_TRUE(ControlOf(wizard, wz::kWelcomeLab).IsVisible());
  EXPECT_FALSE(ControlOf(wizard, wz::kLicCB).IsVisible()) << "the licence page opened";
  PressButton(ControlOf(wizard, wz::kExitBtn));
  const std::optional<Window> question = WaitForDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(question) << "Exit asked nothing";
  PressDialogButton(*question, IDYES);
  // Passes only for an exit code of exactly 0; an empty optional compares unequal.
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
}

}  // namespace kelvora::e2e
