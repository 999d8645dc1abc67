// The run's log and what goes to it: the line format, the file asked for, the boxes.
#include <gtest/gtest.h>

#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "lib/integer_text.h"
#include "lib/logged_message_boxes.h"
#include "lib/run_log.h"
#include "lib/setup_outcome.h"
#include "lib/start_failure.h"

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
  EXPECT_EQ(files.created.back(),
            u"C:\\Temp\\Kelvora Dictionary Setup 2026-12-16 10-30-00 4242.log");

  // Without a temporary folder the name alone would land wherever the current folder is.
  files.temporaryFolder.clear();
  const std::size_t before = files.created.size();
  EXPECT_TRUE(lib::OpenRunLog(u"", files, clock, u"Setup").unwritable);
  EXPECT_EQ(files.created.size(), before);
}

// A file the caller names is replaced when it is an ordinary file of its own; whatever else
// stands there ends the run, named in the refusal, and nothing is written anywhere.
TEST(RunLog, TheFileAskedForIsRefusedUnlessItIsAnOrdinaryFile) {
  using platform::LogFileRefusal;
  const std::u16string path = u"C:\\Windows\\Temp\\k.log";
  const struct {
    const char* name;
    std::optional<LogFileRefusal> standing;  // nothing: an ordinary file or none
    bool unwritable;
    std::u16string refusal;  // empty: the log is opened
    bool inUse;
  } cases[] = {
      {"ordinary", std::nullopt, false, u"", false},
      {"link", LogFileRefusal::kReparsePoint, false,
       path + u" (a link or junction stands there; a log is never written through one)", false},
      {"folder", LogFileRefusal::kFolder, false, path + u" (a folder stands there)", false},
      {"hard link", LogFileRefusal::kOtherNames, false,
       path + u" (the file has other names, hard links; a log is never written through one)",
       false},
      {"held open", LogFileRefusal::kInUse, false, path + u" (another program has it open)", true},
      {"system", std::nullopt, true, path + u" (The system cannot find the path specified.)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeLogFiles files;
    fakes::SteppingClock clock;
    files.files[path] = "written before";
    if (c.standing) files.standing[path] = *c.standing;
    files.unwritable = c.unwritable;
    const lib::RunLog opened = lib::OpenRunLog(path, files, clock, u"Setup");
    EXPECT_EQ(opened.log.Writes(), c.refusal.empty());
    EXPECT_EQ(opened.unwritable.value_or(u""), c.refusal);
    EXPECT_EQ(opened.inUse, c.inUse);
    EXPECT_EQ(files.files[path], c.refusal.empty() ? "" : "written before");
  }
}

// The default name is new in every run: a name somebody made beforehand (a file, a folder, a
// link) is passed over, never written into; after a hundred taken names the run ends.
TEST(RunLog, TheDefaultNameIsANewFileOfThisRunsOwn) {
  const std::u16string stem = u"C:\\Temp\\Setup 2026-12-16 10-30-00 4242";
  fakes::FakeLogFiles files;
  fakes::SteppingClock clock;
  files.files[stem + u".log"] = "planted";
  files.standing[stem + u"-2.log"] = platform::LogFileRefusal::kFolder;
  files.standing[stem + u"-3.log"] = platform::LogFileRefusal::kReparsePoint;
  const lib::RunLog opened = lib::OpenRunLog(u"", files, clock, u"Setup");
  EXPECT_TRUE(opened.log.Writes());
  EXPECT_EQ(files.created, (std::vector<std::u16string>{stem + u".log", stem + u"-2.log",
                                                        stem + u"-3.log", stem + u"-4.log"}));
  EXPECT_EQ(files.files[stem + u".log"], "planted");

  fakes::FakeLogFiles crowded;
  crowded.files[stem + u".log"] = "planted";
  for (int n = 2; n <= lib::kTemporaryLogNames; ++n) {
    crowded.standing[stem + u"-" + lib::DecimalText(n) + u".log"] =
        platform::LogFileRefusal::kFolder;
  }
  const lib::RunLog refused = lib::OpenRunLog(u"", crowded, clock, u"Setup");
  EXPECT_FALSE(refused.log.Writes());
  EXPECT_EQ(crowded.created.size(), static_cast<std::size_t>(lib::kTemporaryLogNames));
  EXPECT_EQ(refused.unwritable, stem + u"-100.log (this name and the 99 before it are taken)");
}

// An error the system raises while the file is opened still ends the run in order.
TEST(RunLog, AnErrorWhileOpeningLeavesTheRunWithoutALog) {
  fakes::FakeLogFiles files;
  fakes::SteppingClock clock;
  files.raises = true;
  const lib::RunLog named = lib::OpenRunLog(u"D:\\k.log", files, clock, u"Setup");
  EXPECT_FALSE(named.log.Writes());
  EXPECT_EQ(named.unwritable, u"D:\\k.log (the system failed)");
  const lib::RunLog temporary = lib::OpenRunLog(u"", files, clock, u"Setup");
  EXPECT_EQ(temporary.unwritable, u"(in the temporary folder) (the system failed)");
}

// A program the system would not let build its windows ends with the documented code; the
// log says why, and only a run with somebody at the screen shows the error.
TEST(StartFailure, EndsWithItsCodeAndTheReasonInTheLog) {
  for (const bool unattended : {true, false}) {
    SCOPED_TRACE(unattended ? "unattended" : "interactive");
    fakes::Journal journal;
    fakes::FakeMessageBoxes screen{journal};
    fakes::RecordedLog recorded;
    const lib::StartFailure failure{.commandLine = u"setup.exe /LOG",
                                    .reason = u"Not enough memory resources.",
                                    .unattended = unattended,
                                    .exitCode = unattended ? 1603 : 1,
                                    .outcome = u"failed",
                                    .caption = u"Application Error"};
    EXPECT_EQ(lib::EndStartFailure(failure, recorded.log, screen), unattended ? 1603 : 1);
    EXPECT_EQ(screen.shown.size(), unattended ? 0U : 1U);
    EXPECT_EQ(recorded.Events().front(), "Command line: setup.exe /LOG");
    EXPECT_TRUE(recorded.Holds(
        "Message box \"Application Error\": The program cannot start: Not enough memory "
        "resources."));
    EXPECT_EQ(recorded.Events().back(),
              unattended ? "Exit code 1603: failed" : "Exit code 1: failed");
  }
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
