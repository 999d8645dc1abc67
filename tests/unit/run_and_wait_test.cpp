/*
 * Checks the loop in RunAndWait that starts a program and then handles the application's messages
 * until the program ends or a quit request arrives. Each pass pumps first, then looks whether the
 * program has ended, and waits only if neither reason to stop is there. The fakes write these
 * steps into one list, so the order is compared as well as the result.
 */
#include "lib/run_and_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/fake_registration.h"

namespace kelvora::lib {
namespace {

using fakes::FakeShellStarter;
using fakes::PumpingApplication;
using fakes::Steps;

// The result tells whether the program was started, not how the wait ended: a quit request gives
// true as well. The look at the program still follows the pump that brought the quit request, but
// no wait does.
TEST(RunAndWait, PassesUntilTheProgramEndsOrAQuitRequest) {
  const struct {
    const char* name;
    std::u16string program;
    bool cannotStart;
    int checksUntilEnd;  // 0: the program never ends by itself
    int quitAtPump;      // 0: no quit request
    bool result;
    Steps steps;
  } cases[] = {
      {"empty program: nothing started, nothing pumped", u"", false, 1, 0, false, {}},
      {"the shell cannot start it", u"regsvr32", true, 1, 0, false, {"start regsvr32"}},
      {"ended at the first look",
       u"regsvr32",
       false,
       1,
       0,
       true,
       {"start regsvr32", "pump", "ended? yes", "close process"}},
      {"ends after three passes, pumped before every look",
       u"regsvr32",
       false,
       3,
       0,
       true,
       {"start regsvr32", "pump", "ended? no", "wait", "pump", "ended? no", "wait", "pump",
        "ended? yes", "close process"}},
      {"quit request in the second pass: the program runs on",
       u"regsvr32",
       false,
       0,
       2,
       true,
       {"start regsvr32", "pump", "ended? no", "wait", "pump", "ended? no", "close process"}},
      {"quit request waiting already: one pass",
       u"regsvr32",
       false,
       0,
       1,
       true,
       {"start regsvr32", "pump", "ended? no", "close process"}},
      {"program ended and quit request in the same pass",
       u"regsvr32",
       false,
       2,
       2,
       true,
       {"start regsvr32", "pump", "ended? no", "wait", "pump", "ended? yes", "close process"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // List and fakes are new in each case, so pump counts and open processes start from zero.
    Steps steps;
    PumpingApplication application(steps);
    application.quitAtPump = c.quitAtPump;
    FakeShellStarter shell(steps);
    shell.cannotStart = c.cannotStart;
    shell.checksUntilEnd = c.checksUntilEnd;

    EXPECT_EQ(RunAndWait(application, shell, c.program, u" /i /s \"C:\\x.dll\"", u"\"C:\\\""),
              c.result);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(shell.openProcesses, 0) << "the process handle is closed on every path";
  }
}

// With a program that never ends, the quit request at pump 4 is the only way out, so exactly four
// pumps are counted.
TEST(RunAndWait, AQuitRequestLeavesTheProgramRunning) {
  Steps steps;
  PumpingApplication application(steps);
  application.quitAtPump = 4;
  FakeShellStarter shell(steps);
  shell.checksUntilEnd = 0;

  EXPECT_TRUE(RunAndWait(application, shell, u"regsvr32", u"", u""));
  EXPECT_EQ(application.pumps, 4);
  // Closing a process handle does not end the process, and the fake notes that the program was
  // still running at that moment.
  EXPECT_FALSE(shell.lastEndedBeforeClose);
  EXPECT_EQ(shell.openProcesses, 0);
}

TEST(RunAndWait, TheShellGetsTheStringsAsGivenOwnedByTheApplicationWindow) {
  Steps steps;
  PumpingApplication application(steps);
  FakeShellStarter shell(steps);
  // The quotes belong to the string: the caller adds them, and RunAndWait passes them on without
  // adding or removing any.
  const std::u16string persianFolder = u"\"C:\\\u0641\u0631\u0647\u0646\u06AF\"";

  ASSERT_TRUE(
      RunAndWait(application, shell, u"regsvr32", u" /u /s \"C:\\a b\\x.dll\"", persianFolder));
  ASSERT_EQ(shell.starts.size(), 1U);
  EXPECT_EQ(shell.starts[0].owner, PumpingApplication::kHandle);
  EXPECT_EQ(shell.starts[0].file, u"regsvr32");
  EXPECT_EQ(shell.starts[0].parameters, u" /u /s \"C:\\a b\\x.dll\"");
  EXPECT_EQ(shell.starts[0].directory, persianFolder);
}

TEST(RunAndWait, AnErrorRaisedByAHandlerDuringTheWaitStillClosesTheProcess) {
  Steps steps;
  PumpingApplication application(steps);
  application.duringPump = [](int pass) {
    // Thrown in the second pass, so the loop has already looked and waited once when the error
    // arrives.
    if (pass == 2) throw std::runtime_error("handler failed");
  };
  FakeShellStarter shell(steps);
  shell.checksUntilEnd = 0;

  // The error reaches the caller with its type unchanged. Closing the handle must therefore not
  // depend on the loop ending normally.
  EXPECT_THROW(RunAndWait(application, shell, u"regsvr32", u"", u""), std::runtime_error);
  EXPECT_EQ(shell.openProcesses, 0);
  EXPECT_EQ(steps.back(), "close process");
}

}  // namespace
}  // namespace kelvora::lib
