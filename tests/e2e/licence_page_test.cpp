// Licence files a distributor may ship by mistake: empty, cut short in the middle of a UTF-16
// character, invalid UTF-8, 20 MB. Whatever the file, the licence page opens with a sane text
// in its box, its check box leads on to the options page, and Exit leads out with exit code 0:
// no crash, no hang.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "installation_walk.h"
#include "setup_run.h"
#include "setup_windows.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;

// Reading 20 MB into the box may take the system a while; a hung program never gets there.
constexpr Duration kLicenceDeadline{120'000};

std::string Repeated(std::string_view line, std::size_t totalBytes) {
  std::string text;
  text.reserve(totalBytes);
  while (text.size() + line.size() <= totalBytes) text += line;
  return text;
}

struct LicenceCase {
  const char* name;
  std::string bytes;           // la_en.txt
  std::wstring expectedStart;  // what the box's text begins with
  std::size_t expectedLength;  // and how long it is
};

void PrintTo(const LicenceCase& c, std::ostream* out) { *out << c.name; }

constexpr char kLine[] = "Licence terms of the Kelvora dictionary, a line of some length.\r\n";
constexpr std::size_t kTwentyMegabytes = 20U << 20;

LicenceCase TwentyMegabytes() {
  std::string bytes = Repeated(kLine, kTwentyMegabytes);
  const std::size_t lines = bytes.size() / (sizeof(kLine) - 1);
  // Lines joined by CR LF, without one after the last.
  return {"TwentyMegabytes", std::move(bytes), L"Licence terms of the Kelvora dictionary",
          lines * (sizeof(kLine) - 1) - 2};
}

class LicencePage : public SetupTest, public ::testing::WithParamInterface<LicenceCase> {};

TEST_P(LicencePage, ShowsASaneTextAndLeadsOn) {
  const LicenceCase& c = GetParam();
  LayOutPayload({.contents = {{L"la_en.txt", c.bytes}}});
  ChildProcess& setup = StartSetup();
  // The wizard reads the licence as it opens: English, then OK in the language dialog.
  const std::optional<Window> dialog = WaitForLanguageDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(dialog) << "no language dialog";
  PressDialogButton(*dialog, language_dialog::kEnglishItem);
  const auto started = std::chrono::steady_clock::now();
  PressDialogButton(*dialog, language_dialog::kLangOKBtn);
  const std::optional<Window> opened = WaitForWizard(setup.Id(), kLicenceDeadline);
  ASSERT_TRUE(opened) << "no wizard; setup " << (setup.IsRunning() ? "still runs" : "ended");
  const Window& wizard = *opened;
  std::printf("[ FIGURE   ] %s: the wizard opened %.1f s after OK\n", c.name,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

  PressButton(ControlOf(wizard, wz::kNextBtn));
  const Window licenceBox = ControlOf(wizard, wz::kLicCB);
  ASSERT_TRUE(
      WaitUntil([&] { return licenceBox.IsVisible() || !setup.IsRunning(); }, kStepDeadline))
      << "the licence page never showed";
  ASSERT_TRUE(setup.IsRunning()) << "setup ended";

  const std::wstring text = ControlOf(wizard, wz::kLicMem).SentText(Duration{30'000});
  EXPECT_EQ(text.size(), c.expectedLength);
  EXPECT_EQ(Escaped(text.substr(0, c.expectedStart.size())), Escaped(c.expectedStart));
  SaveScreenshot(L"licence-page-" + std::wstring(c.name, c.name + std::strlen(c.name)),
                 wizard.ScreenRect());

  AcceptLicence(wizard);
  EXPECT_TRUE(ControlOf(wizard, wz::kOptPanel).IsVisible());
  PressButton(ControlOf(wizard, wz::kExitBtn));
  const std::optional<Window> question = WaitForDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(question) << "Exit asked nothing";
  PressDialogButton(*question, IDYES);
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    File, LicencePage,
    ::testing::Values(LicenceCase{"Empty", "", L"", 0},
                      // The last byte of a UTF-16 file that lost one is no character.
                      LicenceCase{"Utf16OfOddLength",
                                  std::string("\xFF\xFE"
                                              "A\0B\0\r\0\n\0C\0D",
                                              13),
                                  L"AB\r\nC", 5},
                      // Each broken sequence shows as a replacement character.
                      LicenceCase{"InvalidUtf8",
                                  "\xEF\xBB\xBF"
                                  "Licence\xC0\xAF terms\r\nline \xED\xA0\x80two\xE2",
                                  L"Licence\uFFFD\uFFFD terms\r\nline \uFFFD\uFFFD\uFFFDtwo\uFFFD",
                                  29},
                      TwentyMegabytes()),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::e2e
