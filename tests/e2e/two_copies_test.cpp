// Two copies of setup.exe started from the same folder at the same moment, their language
// dialogs answered at the same moment, round after round: the single-instance guard lets
// exactly one of them open its wizard and ends the other with exit code 0. Each round ends
// the admitted copy through Exit and its question, and leaves no copy running.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "setup_run.h"
#include "setup_windows.h"

namespace kelvora::e2e {
namespace {

namespace ld = language_dialog;
namespace wz = wizard;

constexpr int kRounds = 50;
// Only a hung program reaches these: a copy shows its dialog or ends within a second or two.
constexpr Duration kWindowDeadline{15'000};
constexpr Duration kEndDeadline{15'000};

// What became of one copy in a round.
struct CopyEnd {
  bool showedWizard = false;
  std::optional<DWORD> exitCode;  // nothing: it did not end by itself
};

class TwoCopies : public SetupTest {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
  }

  // Exit on the wizard of `copy`, its question answered Yes: the copy ends with 0.
  static std::optional<DWORD> EndThroughExit(const ChildProcess& copy) {
    const std::optional<Window> wizard = FindWizard(copy.Id());
    if (!wizard) return std::nullopt;
    const std::optional<Window> exit = wizard->Descendant(wz::kExitBtn);
    if (!exit) return std::nullopt;
    PressButton(*exit);
    const std::optional<Window> question = WaitForDialog(copy.Id(), kWindowDeadline);
    if (!question) return std::nullopt;
    PressDialogButton(*question, IDYES);
    return copy.WaitForExit(kEndDeadline);
  }

  // One round; failures name the round.
  void RunRound(int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::array<ChildProcess*, 2> copies = {&StartSetup(), &StartSetup()};
    std::array<std::optional<Window>, 2> dialogs;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      dialogs[i] = WaitForLanguageDialog(copies[i]->Id(), kWindowDeadline);
      ASSERT_TRUE(dialogs[i]) << "copy " << i + 1 << " shows no language dialog";
    }
    // Both answered back to back, the first started copy first in odd rounds: the guards of
    // the two copies run at the same time.
    const std::size_t first = round % 2 == 1 ? 0 : 1;
    ASSERT_TRUE(PressDialogButton(*dialogs[first], ld::kLangOKBtn));
    ASSERT_TRUE(PressDialogButton(*dialogs[1 - first], ld::kLangOKBtn));

    // Settled: one copy ended and the other shows its wizard, or both ended, or the deadline.
    std::array<CopyEnd, 2> ends;
    const auto look = [&] {
      int running = 0;
      int wizards = 0;
      for (std::size_t i = 0; i < copies.size(); ++i) {
        ends[i].showedWizard = ends[i].showedWizard || HasWizardCaption(copies[i]->Id());
        if (copies[i]->IsRunning()) ++running;
        if (FindWizard(copies[i]->Id())) ++wizards;
      }
      return running == 0 || (running == 1 && wizards == 1);
    };
    EXPECT_TRUE(WaitUntil(look, kEndDeadline)) << "the copies never settled";

    int admitted = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE("copy " + std::to_string(i + 1));
      if (copies[i]->IsRunning()) {
        ++admitted;
        EXPECT_TRUE(FindWizard(copies[i]->Id())) << "runs on without a wizard";
        ends[i].exitCode = EndThroughExit(*copies[i]);
        EXPECT_EQ(ends[i].exitCode, std::optional<DWORD>(0)) << "its wizard's Exit did not end it";
      } else {
        ends[i].exitCode = copies[i]->WaitForExit(Duration{0});
        EXPECT_FALSE(ends[i].showedWizard) << "a refused copy opened a wizard";
        EXPECT_EQ(ends[i].exitCode, std::optional<DWORD>(0));
      }
    }
    EXPECT_EQ(admitted, 1) << "copies that opened a wizard";
    for (ChildProcess* copy : copies) copy->Terminate();
    EXPECT_FALSE(IsProcessListed(L"setup.exe")) << "a copy is left running";
  }
};

TEST_F(TwoCopies, StartedTogetherOpenExactlyOneWizardEveryRound) {
  LayOutPayload();
  const auto started = std::chrono::steady_clock::now();
  for (int round = 1; round <= kRounds && !HasFailure(); ++round) RunRound(round);
  const auto elapsed =
      std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started);
  std::printf("[ FIGURE   ] %d rounds of two copies in %.1f s\n", kRounds,
              static_cast<double>(elapsed.count()) / 1000.0);
}

}  // namespace
}  // namespace kelvora::e2e
