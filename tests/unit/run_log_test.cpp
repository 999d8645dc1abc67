// The run's log and what goes to it: the line format, the file asked for, the boxes.
#include <gtest/gtest.h>

#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "lib/logged_message_boxes.h"
#include "lib/run_log.h"
#include "lib/setup_outcome.h"

namespace kelvora {
namespace {

using platform::MessageBoxRequest;
namespace mb = platform::mb;

TEST(EventLogLine, StampsMillisecondsAndKeepsOneEventOnOneLine) {
  const struct {
    std::uint64_t ms;
    std::u16string text;
    std::string line;
  } cases[] = {
      {0, u"Payload: complete", "[       0 ms] Payload: complete\r\n"},
      {123456789, u"x", "[123456789 ms] x\r\n"},
      // A box's CR LF and the requirements message's LF CR each become one separator.
      {5, u"a\r\n\r\nb", "[       5 ms] a |  | b\r\n"},
      {5, u"a\n\rb\nc\rd", "[       5 ms] a | b | c | d\r\n"},
      // UTF-8, code points kept.
      {7, u"\u062e\u0637\u0627", "[       7 ms] \xd8\xae\xd8\xb7\xd8\xa7\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(lib::LogLine(c.ms, c.text), c.line);
}

TEST(EventLog, TimesFromItsOwnStartAndWritesNowhereWithoutAFile) {
  fakes::RecordedLog recorded;
  recorded.clock.now += 42;
  recorded.log.Write(u"later");
  EXPECT_EQ(recorded.bytes, "[      42 ms] later\r\n");

  lib::EventLog nowhere;
  EXPECT_FALSE(nowhere.Writes());
  nowhere.Write(u"dropped");  // nothing to see, nothing to fail
  EXPECT_TRUE(nowhere.Healthy());
}

TEST(RunLog, OpensTheFileAskedForOrOneInTheTemporaryFolder) {
  fakes::FakeLogFiles files;
  fakes::SteppingClock clock;
  EXPECT_FALSE(lib::OpenRunLog(std::nullopt, files, clock, u"Setup").log.Writes());
  EXPECT_TRUE(files.created.empty());

  lib::RunLog named = lib::OpenRunLog(u"D:\\logs\\k.log", files, clock, u"Setup");
  EXPECT_TRUE(named.log.Writes());
  EXPECT_FALSE(named.unwritable);

  lib::RunLog temporary = lib::OpenRunLog(u"", files, clock, u"Kelvora Dictionary Setup");
  EXPECT_TRUE(temporary.log.Writes());
  EXPECT_EQ(files.created.back(), u"C:\\Temp\\Kelvora Dictionary Setup 2026-12-16 10-30-00.log");

  // Without a temporary folder the name alone would land wherever the current folder is.
  files.temporaryFolder.clear();
  const std::size_t before = files.created.size();
  EXPECT_TRUE(lib::OpenRunLog(u"", files, clock, u"Setup").unwritable);
  EXPECT_EQ(files.created.size(), before);

  files.unwritable = true;
  lib::RunLog refused = lib::OpenRunLog(u"Q:\\none\\k.log", files, clock, u"Setup");
  EXPECT_FALSE(refused.log.Writes());
  EXPECT_EQ(refused.unwritable, u"Q:\\none\\k.log");
}

TEST(LoggedMessageBoxes, UnattendedBoxesAreLoggedAndAnsweredAsIfClosed) {
  const struct {
    std::uint32_t flags;
    int answer;
  } cases[] = {
      {mb::kOk | mb::kIconError, platform::kIdOk},
      {mb::kOk | mb::kIconInformation | mb::kRight, platform::kIdOk},
      {mb::kYesNo | mb::kIconQuestion, platform::kIdNo},
  };
  for (const auto& c : cases) {
    fakes::Journal journal;
    fakes::FakeMessageBoxes screen{journal};
    fakes::RecordedLog recorded;
    lib::LoggedMessageBoxes boxes(screen, recorded.log, true);
    EXPECT_EQ(boxes.Show({.text = u"Line one\r\nLine two", .caption = u"Error", .flags = c.flags}),
              c.answer);
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_EQ(recorded.Events(),
              std::vector<std::string>{"Message box \"Error\": Line one | Line two"});
  }
}

TEST(LoggedMessageBoxes, InteractiveBoxesAreShownAndTheirAnswerLogged) {
  fakes::Journal journal;
  fakes::FakeMessageBoxes screen{journal};
  screen.answer = platform::kIdYes;
  fakes::RecordedLog recorded;
  lib::LoggedMessageBoxes boxes(screen, recorded.log, false);
  const MessageBoxRequest question{
      .text = u"Quit?", .caption = u"Warning", .flags = mb::kYesNo | mb::kIconQuestion};
  EXPECT_EQ(boxes.Show(question), platform::kIdYes);
  ASSERT_EQ(screen.shown.size(), 1U);
  EXPECT_EQ(screen.shown[0], question);
  EXPECT_EQ(recorded.Events(), (std::vector<std::string>{"Message box \"Warning\": Quit?",
                                                         "Message box answered: Yes"}));
}

TEST(SetupOutcome, EachOutcomeEndsWithWindowsOwnCode) {
  using lib::SetupOutcome;
  const struct {
    SetupOutcome outcome;
    int code;
  } cases[] = {
      {SetupOutcome::kInstalled, 0},           {SetupOutcome::kBadSwitch, 87},
      {SetupOutcome::kTooLittleSpace, 112},    {SetupOutcome::kNotAdministrator, 740},
      {SetupOutcome::kRestartRequired, 350},   {SetupOutcome::kPayloadInvalid, 1620},
      {SetupOutcome::kProductRunning, 170},    {SetupOutcome::kRequirementsNotMet, 1633},
      {SetupOutcome::kFolderRefused, 1603},    {SetupOutcome::kAnotherCopyRuns, 1618},
      {SetupOutcome::kAlreadyInstalled, 1638}, {SetupOutcome::kFailed, 1603},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lib::UnattendedExitCode(c.outcome), c.code) << lib::OutcomeText(c.outcome);
    EXPECT_FALSE(lib::OutcomeText(c.outcome).empty());
  }
}

}  // namespace
}  // namespace kelvora
