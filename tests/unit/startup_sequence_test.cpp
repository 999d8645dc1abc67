/*
 * Runs the whole start-up sequence, RunSetupProgram, on a make-believe computer. SetupComputer
 * owns the fakes and starts out sound; a test spoils one or more of its parts, calls RunSetup()
 * and then looks at the exit code, the boxes, the log, the wizard and the journal. Most fakes
 * write to one shared journal, so the order of events across them can be compared. Later groups
 * repeat the run with nobody at the screen, where codes and log lines replace boxes, and with a
 * payload whose sizes and digests are recorded in Setup.ini.
 */
#include "startup/startup_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes/fake_digests.h"
#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "lib/logged_message_boxes.h"
#include "startup/instance_guard.h"
#include "startup/startup_messages.h"

namespace kelvora::startup {
namespace {

using fakes::Journal;
namespace mb = platform::mb;

// Ends in a backslash, so file names are appended to it directly.
const std::u16string kDir = u"C:\\Payload\\";
// The order matters to later tests: the first five names are the order in which existence is
// expected to be tested, and KData.pak in first place receives the digest DigestOf(1) in
// RecordEveryFile.
const std::vector<std::u16string> kPayload = {
    u"KData.pak", u"unrar.dll", u"KCore.pak", u"CompMod.pak", u"GdiPlus.dll",
    u"setup.ini", u"Farsi.exe", u"la_fa.txt", u"la_en.txt",   u"msvcr71.dll"};

class FakeLanguageDialog : public LanguageDialog {
 public:
  explicit FakeLanguageDialog(Journal& journal) : journal_(journal) {}
  // Confirmed with item 0, which is Persian; item 1 is English.
  LanguageChoice choice{true, 0};
  LanguageChoice Show() override {
    journal_.push_back("language dialog");
    return choice;
  }

 private:
  Journal& journal_;
};

class FakePersianSupportDialog : public PersianSupportDialog {
 public:
  explicit FakePersianSupportDialog(Journal& journal) : journal_(journal) {}
  bool endsWithOk = true;
  // Makes Show() throw after it has written to the journal, so a test can still see that the
  // dialog was reached.
  bool fails = false;
  bool Show() override {
    journal_.push_back("persian dialog");
    if (fails) throw std::runtime_error("dialog failed");
    return endsWithOk;
  }

 private:
  Journal& journal_;
};

class FakeWizard : public Wizard {
 public:
  explicit FakeWizard(Journal& journal) : journal_(journal) {}
  // Stays empty until the main form is created, so has_value() tells whether the wizard opened. It
  // holds a copy of the state, which can be examined after the run has ended.
  std::optional<lib::SetupState> createdWith;
  void CreateMainForm(const lib::SetupState& state) override {
    journal_.push_back("wizard");
    createdWith = state;
  }
  lib::SetupOutcome Run() override {
    journal_.push_back("message loop");
    return outcome;
  }
  // What Run() reports; start-up turns it into the exit code of an unattended run.
  lib::SetupOutcome outcome = lib::SetupOutcome::kInstalled;

 private:
  Journal& journal_;
};

class FakePayloadCheckWindow : public PayloadCheckWindow {
 public:
  explicit FakePayloadCheckWindow(Journal& journal) : journal_(journal) {}
  void Show() override { journal_.push_back("payload check window"); }
  // Leaves no journal entry on purpose of order: the payload window test expects "closed" to
  // follow directly after "payload check window".
  void SetPosition(std::uint64_t, std::uint64_t) override {}
  void Close() override { journal_.push_back("payload check window closed"); }

 private:
  Journal& journal_;
};

// A computer on which setup may run: complete payload, nothing running, sound requirements,
// Persian locale, a usable configuration, and the user confirming Persian.
class SetupComputer {
 public:
  // The three Setup.ini values are the ones the configuration check requires; without any one of
  // them the run would end before the wizard.
  SetupComputer() {
    for (const auto& name : kPayload) files.Add(kDir + name);
    ini.Set(u"Setup", u"AppName", u"Kelvora Dictionary");
    ini.Set(u"Setup", u"LinkExe", u"Kelvora.exe");
    ini.Set(u"Setup", u"ReqFreeSpace", u"600");
  }

  int RunSetup() {
    // As the program composes it: every box goes to the log, and only there when unattended.
    lib::LoggedMessageBoxes loggedBoxes(boxes, recorded.log, run.Unattended());
    // The services are put together anew at each call, so whatever a test changed in `run`,
    // `sleeper` or the fakes beforehand takes effect. The dialogs, the wizard and the window are
    // handed over as pointers because a run may lack them.
    StartupServices services{.system = system,
                             .files = files,
                             .processes = processes,
                             .iniFiles = ini,
                             .boxes = loggedBoxes,
                             .launcher = launcher,
                             .application = application,
                             .sharedMemory = sharedMemory,
                             .windows = windows,
                             .digests = digests,
                             .clock = clock,
                             .persianSupport = &persianDialog,
                             .language = &languageDialog,
                             .wizard = &wizard,
                             .payloadCheckWindow = &payloadCheckWindow,
                             .supportEmail = u"help@example.test",
                             .run = run,
                             .log = recorded.log,
                             .sleeper = sleeper};
    return RunSetupProgram(services);
  }

  // The captions in the order shown, which gives both the number of boxes and, for the Persian
  // configuration box, which one it was.
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const auto& box : boxes.shown) captions.push_back(box.caption);
    return captions;
  }
  // Matches a whole journal entry, not a part of one.
  bool Saw(const std::string& entry) const {
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
  }
  // The shared record is named after the module path with its backslashes dropped, since Windows
  // gives a backslash in such names a meaning of its own: "C:\Payload\setup.exe" becomes
  // "C:Payloadsetup.exe". The count is read from the world, so it covers the copies of setup that
  // other tests add.
  std::int32_t InstanceCount() {
    return world.ReadInt32(u"C:Payloadsetup.exe", InstanceRecordLayout::kInstanceCountOffset);
  }

  // Declared ahead of the fakes because they keep a reference to it: members are built in this
  // order and destroyed in reverse.
  Journal journal;
  fakes::FakeSystemInfo system{journal};
  fakes::FakeFileSystem files{journal};
  fakes::FakeProcessList processes;
  fakes::FakeIniFiles ini{journal};
  fakes::FakeMessageBoxes boxes{journal};
  fakes::FakeLauncher launcher{journal};
  fakes::FakeApplication application{journal};
  // Stands for the memory of the whole computer. Each FakeSharedMemoryNames built on it acts as
  // one process, which is how tests add another running copy.
  fakes::SharedMemoryWorld world;
  fakes::FakeSharedMemoryNames sharedMemory{world};
  fakes::FakeWindowActions windows;
  fakes::FakeFileDigests digests;
  fakes::SteppingClock clock;
  FakePayloadCheckWindow payloadCheckWindow{journal};
  FakePersianSupportDialog persianDialog{journal};
  FakeLanguageDialog languageDialog{journal};
  FakeWizard wizard{journal};
  RunRequest run;
  // Null unless a test sets it; only the test of a log file in use needs one.
  platform::Sleeper* sleeper = nullptr;
  fakes::RecordedLog recorded;
};

class StartupSequenceTest : public ::testing::Test, public SetupComputer {};

// Setup.ini has no LinkName here, so the state's LinkName falls back to AppName, and the window
// title is AppName followed by " Setup".
TEST_F(StartupSequenceTest, SoundComputerOpensTheWizardInTheChosenLanguage) {
  languageDialog.choice = {true, 1};
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_TRUE(wizard.createdWith.has_value());
  EXPECT_EQ(wizard.createdWith->SetupLang, lib::Language::kEnglish);
  EXPECT_EQ(wizard.createdWith->SetupDir, kDir);
  EXPECT_EQ(wizard.createdWith->AppName, u"Kelvora Dictionary");
  EXPECT_EQ(wizard.createdWith->LinkName, u"Kelvora Dictionary");
  EXPECT_EQ(wizard.createdWith->ReqFreeSpace, 600);
  EXPECT_TRUE(application.initialized);
  EXPECT_EQ(application.title, u"Kelvora Dictionary Setup");
  EXPECT_EQ(ini.openedPath, kDir + u"Setup.ini");
  // Each reader that was opened on Setup.ini has been closed again by the end of the run.
  EXPECT_EQ(ini.openReaders, 0);
}

// Entries for file existence are left out, as they would add one line for each payload file and
// have their own test.
TEST_F(StartupSequenceTest, StepsRunInTheirFixedOrder) {
  RunSetup();
  std::vector<std::string> steps;
  for (const auto& e : journal) {
    if (!e.starts_with("exists ")) steps.push_back(e);
  }
  // Setup.ini is read twice: for the payload's records, then for the configuration.
  const std::vector<std::string> expected = {"version",     "config read",     "locale 1065",
                                             "config read", "language dialog", "initialize",
                                             "wizard",      "message loop"};
  EXPECT_EQ(steps, expected);
  // The guard came after the language dialog and before the wizard: it counted this copy.
  EXPECT_EQ(sharedMemory.createdNames, std::vector<std::u16string>{u"C:Payloadsetup.exe"});
}

// Two files are missing but the test stops at the first, GdiPlus.dll, so la_en.txt is never asked
// about and one message covers both.
TEST_F(StartupSequenceTest, PayloadIsTestedInTableOrderUpToTheFirstMissingFile) {
  files.Remove(kDir + u"GdiPlus.dll");
  files.Remove(kDir + u"la_en.txt");
  RunSetup();
  std::vector<std::string> tested;
  for (const auto& e : journal) {
    // Skips the seven characters of "exists " to leave the bare file name.
    if (e.starts_with("exists ")) tested.push_back(e.substr(7));
  }
  const std::vector<std::string> expected = {"KData.pak", "unrar.dll", "KCore.pak", "CompMod.pak",
                                             "GdiPlus.dll"};
  EXPECT_EQ(tested, expected);
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0], PayloadMessage(fakes::FakeApplication::kHandle));
}

// The folder ends after the last backslash or colon of the module path, and then gets a backslash
// if it lacks one: "D:Setup.exe" gives "D:" and so "D:\", while "D:\Setup.exe" already has its
// own.
TEST_F(StartupSequenceTest, SetupDirIsTheFolderOfTheModuleWithOneTrailingBackslash) {
  const struct {
    std::u16string module;
    std::u16string dir;
  } cases[] = {
      {u"C:\\Payload\\setup.exe", u"C:\\Payload\\"},
      {u"D:\\Setup.exe", u"D:\\"},
      {u"D:Setup.exe", u"D:\\"},
      {u"\\\\server\\share\\dist\\setup.exe", u"\\\\server\\share\\dist\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.module.begin(), c.module.end()));
    Journal j;
    fakes::FakeSystemInfo sys{j};
    sys.modulePath = c.module;
    fakes::FakeFileSystem fs{j};
    for (const auto& name : kPayload) fs.Add(c.dir + name);
    // Left without values, so the configuration check fails and gives the single box expected
    // below. A payload file sought in the wrong folder would give the English box instead.
    fakes::FakeIniFiles inis{j};
    fakes::FakeMessageBoxes mbs{j};
    fakes::FakeLauncher launch{j};
    fakes::FakeApplication app{j};
    fakes::SharedMemoryWorld w;
    fakes::FakeSharedMemoryNames shm{w};
    // The initializers stop at the clock, so this run has no dialogs and no wizard.
    StartupServices services{sys, fs,  processes, inis,    mbs,  launch,
                             app, shm, windows,   digests, clock};
    RunSetupProgram(services);
    EXPECT_EQ(inis.openedPath, c.dir + u"Setup.ini");
    // Only the configuration message: every payload file was found under SetupDir.
    ASSERT_EQ(mbs.shown.size(), 1U);
    EXPECT_EQ(mbs.shown[0].caption, u"\u062E\u0637\u0627");
  }
}

// Each row: what is wrong with the computer, the one message the user sees, and whether the
// wizard opens.
struct FirstFailureCase {
  const char* name;
  // Spoils a fresh computer before its run, so that no row inherits the faults of another.
  std::function<void(SetupComputer&)> arrange;
  std::vector<std::u16string> captions;
};

// A box that was shown silences the later ones, yet an interactive run still returns 0. The three
// English messages share the caption "Error", so it is the length of the list that proves the
// second failure stayed silent. The last row shows that a bad configuration does speak when
// nothing failed before it.
TEST_F(StartupSequenceTest, OnlyTheFirstFailureIsShown) {
  const std::vector<FirstFailureCase> cases = {
      {"payload and running product",
       [](SetupComputer& t) {
         t.files.Remove(kDir + u"KData.pak");
         t.processes.names = {u"Vantrel.exe"};
       },
       {u"Error"}},
      {"running product and old system",
       [](SetupComputer& t) {
         t.processes.names = {u"Wendal.exe"};
         t.system.majorVersion = 4;
       },
       {u"Error"}},
      {"old system and bad configuration",
       [](SetupComputer& t) {
         t.system.majorVersion = 4;
         t.ini.values.clear();
       },
       {u"Error"}},
      {"missing Setup.ini: payload message, configuration silent",
       [](SetupComputer& t) {
         t.files.Remove(kDir + u"setup.ini");
         t.ini.values.clear();
       },
       {u"Error"}},
      {"bad configuration alone",
       [](SetupComputer& t) { t.ini.values.clear(); },
       {u"\u062E\u0637\u0627"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupComputer t;
    c.arrange(t);
    EXPECT_EQ(t.RunSetup(), 0);
    EXPECT_EQ(t.Captions(), c.captions);
    EXPECT_FALSE(t.wizard.createdWith.has_value());
    EXPECT_FALSE(t.Saw("language dialog"));
    // Every test still ran: the configuration was read and the guard was called.
    EXPECT_TRUE(t.Saw("config read"));
    // The guard makes its shared record once even though the run is already being abandoned.
    EXPECT_EQ(t.sharedMemory.createdNames.size(), 1U);
  }
}

// The process list may report full paths, so the match is on the file name:
// "C:\Kelvora\Vantrel.exe" counts as Vantrel.exe. The unrelated explorer.exe in front must not end
// the search.
TEST_F(StartupSequenceTest, RunningProductIsSoughtUnderEachNameInOrder) {
  for (const char16_t* running : {u"Vantrel.exe", u"Wendal.exe", u"Gorsath.exe", u"Ostrum.exe"}) {
    SetupComputer t;
    t.processes.names = {u"explorer.exe", std::u16string(u"C:\\Kelvora\\") + running};
    EXPECT_EQ(t.RunSetup(), 0);
    ASSERT_EQ(t.boxes.shown.size(), 1U);
    EXPECT_EQ(t.boxes.shown[0], RunningProductMessage(fakes::FakeApplication::kHandle));
    EXPECT_FALSE(t.wizard.createdWith.has_value());
  }
}

// Unlike the other checks, this one ends the run whether or not its box appeared. The name in
// capitals also shows that letter case is ignored.
TEST_F(StartupSequenceTest, RunningProductAbortsEvenWhenItsBoxCannotBeShown) {
  processes.names = {u"OSTRUM.EXE"};
  boxes.answer = platform::kBoxNotShown;
  RunSetup();
  EXPECT_EQ(boxes.shown.size(), 1U);
  EXPECT_FALSE(Saw("language dialog"));
  EXPECT_FALSE(wizard.createdWith.has_value());
}

TEST_F(StartupSequenceTest, ABoxThatCannotBeShownLeavesTheFlagClear) {
  // No box could be shown, so nothing set the flag: each later failure speaks too, and the
  // language dialog still comes.
  files.Remove(kDir + u"msvcr71.dll");
  // Below the 800 the requirements ask for, which makes this the second of three failures, between
  // the missing file and the empty configuration.
  system.screenWidth = 640;
  ini.values.clear();
  boxes.answer = platform::kBoxNotShown;
  RunSetup();
  const std::vector<std::u16string> captions = {u"Error", u"Error", u"\u062E\u0637\u0627"};
  EXPECT_EQ(Captions(), captions);
  EXPECT_TRUE(Saw("language dialog"));
}

// The limits are inclusive: major version 5 and a width of 800 pass, 4 and 799 do not. An unknown
// version is reported as 0 and fails as any version below 5 does. The font must match by its whole
// name in any letter case, so "Tahoma Bold" does not count.
TEST_F(StartupSequenceTest, RequirementThresholds) {
  const struct {
    const char* name;
    std::uint32_t major;
    int width;
    std::vector<std::u16string> fonts;
    bool passes;
  } cases[] = {
      {"major 4", 4, 1024, {u"Tahoma"}, false},
      {"major 5", 5, 1024, {u"Tahoma"}, true},
      {"major 10", 10, 1024, {u"Tahoma"}, true},
      {"version unknown (0)", 0, 1024, {u"Tahoma"}, false},
      {"799 wide", 6, 799, {u"Tahoma"}, false},
      {"800 wide", 6, 800, {u"Tahoma"}, true},
      {"no Tahoma", 6, 1024, {u"Arial", u"Tahoma Bold"}, false},
      {"tahoma in small letters", 6, 1024, {u"tahoma"}, true},
      {"TAHOMA in capitals", 6, 1024, {u"Arial", u"TAHOMA"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new computer for each row keeps boxes and wizard state from one row out of the next.
    SetupComputer t;
    t.system.majorVersion = c.major;
    t.system.screenWidth = c.width;
    t.system.fonts = c.fonts;
    t.RunSetup();
    if (c.passes) {
      EXPECT_TRUE(t.boxes.shown.empty());
      EXPECT_TRUE(t.wizard.createdWith.has_value());
    } else {
      ASSERT_EQ(t.boxes.shown.size(), 1U);
      EXPECT_EQ(t.boxes.shown[0],
                RequirementsMessage(fakes::FakeApplication::kHandle, u"help@example.test"));
      EXPECT_FALSE(t.wizard.createdWith.has_value());
    }
  }
}

TEST_F(StartupSequenceTest, MissingPersianLocaleShowsItsDialogThenStartsFarsiExe) {
  system.persianLocale = false;
  persianDialog.endsWithOk = true;
  RunSetup();
  EXPECT_TRUE(Saw("persian dialog"));
  // The path is wrapped in quotation marks because a Windows command line would otherwise be split
  // at a space in the folder name.
  EXPECT_EQ(launcher.started, std::vector<std::u16string>{u"\"C:\\Payload\\Farsi.exe\""});
  // The dialog ended with OK: nothing further is shown and no wizard opens.
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(Saw("language dialog"));
  EXPECT_FALSE(wizard.createdWith.has_value());
  const auto dialog = std::find(journal.begin(), journal.end(), "persian dialog");
  // Farsi.exe must start only after the dialog has ended, with nothing in between; the launcher
  // writes "start" to the journal.
  EXPECT_EQ(*(dialog + 1), "start");
}

// Farsi.exe is started here too. Only the false answer from the dialog differs from the test
// above, and it is what lets the language dialog and the wizard follow.
TEST_F(StartupSequenceTest, PersianDialogClosedFromOutsideLetsStartUpGoOn) {
  system.persianLocale = false;
  persianDialog.endsWithOk = false;
  RunSetup();
  EXPECT_EQ(launcher.started.size(), 1U);
  EXPECT_TRUE(Saw("language dialog"));
  EXPECT_TRUE(wizard.createdWith.has_value());
}

// The exception must not skip the launch: Farsi.exe is started first, and then the error travels
// out of start-up to become the Application Error box and exit code 1.
TEST_F(StartupSequenceTest, PersianDialogErrorStillStartsFarsiExeAndEndsWithCodeOne) {
  system.persianLocale = false;
  persianDialog.fails = true;
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_EQ(launcher.started.size(), 1U);
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0], ApplicationErrorMessage(u"dialog failed"));
}

// The locale is asked about even after the running product has ended the run, but nothing is done
// about the answer: no dialog and no Farsi.exe.
TEST_F(StartupSequenceTest, PersianLocaleIsTestedButNoDialogWhileAborting) {
  system.persianLocale = false;
  processes.names = {u"Gorsath.exe"};
  RunSetup();
  EXPECT_TRUE(Saw("locale 1065"));
  EXPECT_FALSE(Saw("persian dialog"));
  EXPECT_TRUE(launcher.started.empty());
}

// The selected item counts only after OK. In the last row English is selected, but the cancel wins
// and no wizard opens. Exit code 0 covers both endings, because leaving at this dialog is an
// orderly end.
TEST_F(StartupSequenceTest, LanguageDialogOutcomes) {
  const struct {
    const char* name;
    LanguageChoice choice;
    bool wizardOpens;
    std::optional<lib::Language> lang;
  } cases[] = {
      {"OK on the first item", {true, 0}, true, lib::Language::kPersian},
      {"OK on the second item", {true, 1}, true, lib::Language::kEnglish},
      {"Exit, Escape or the close box", {false, 0}, false, std::nullopt},
      {"cancelled after moving to English", {false, 1}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupComputer t;
    t.languageDialog.choice = c.choice;
    EXPECT_EQ(t.RunSetup(), 0);
    EXPECT_EQ(t.wizard.createdWith.has_value(), c.wizardOpens);
    if (c.wizardOpens) EXPECT_EQ(t.wizard.createdWith->SetupLang, c.lang);
    // The guard ran either way and gave this copy's place back at the end.
    EXPECT_EQ(t.sharedMemory.createdNames.size(), 1U);
    EXPECT_EQ(t.InstanceCount(), 0);
  }
}

TEST_F(StartupSequenceTest, SecondCopyIsRefusedAfterItsLanguageDialogAndRaisesTheFirst) {
  // The first copy runs its wizard and holds the record.
  fakes::FakeSharedMemoryNames firstCopy{world};
  InstanceGuard first(firstCopy, windows);
  ASSERT_FALSE(first.CheckPreviousInstance(u"C:\\Payload\\setup.exe", 0x777, 1));
  // Because the first copy's window is minimized, it has to be restored before it is brought to
  // the front.
  windows.minimized.insert(0x777);

  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(Saw("language dialog"));
  EXPECT_FALSE(wizard.createdWith.has_value());
  EXPECT_TRUE(boxes.shown.empty());
  // The fake writes window handles in decimal: 0x777 is 1911.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"restore 1911", "foreground 1911"}));
  // The refused copy leaves the count at 1, the place still held by `first`.
  EXPECT_EQ(InstanceCount(), 1);
}

// When the shared record cannot be made, the run must not go on unguarded: the system error
// escapes, and the box for it has no owner window.
TEST_F(StartupSequenceTest, GuardFailureEndsWithApplicationErrorAndCodeOne) {
  world.failCreate = true;
  EXPECT_EQ(RunSetup(), 1);
  ASSERT_EQ(boxes.shown.size(), 1U);
  const platform::MessageBoxRequest expected{
      .owner = platform::kNoWindow,
      .text = u"System Error.  Code: 5.\r\nAccess is denied.",
      .caption = u"Application Error",
      .flags = mb::kOk | mb::kIconError | mb::kTaskModal,
      .languageId = std::nullopt};
  EXPECT_EQ(boxes.shown[0], expected);
  EXPECT_FALSE(wizard.createdWith.has_value());
}

// Without a wizard the application is never initialized, but the guard still runs and its place is
// given back, so the count ends at 0.
TEST_F(StartupSequenceTest, WithoutAWizardWindowStartUpEndsAfterTheGuard) {
  StartupServices services{system,   files,          processes,       ini,     boxes,
                           launcher, application,    sharedMemory,    windows, digests,
                           clock,    &persianDialog, &languageDialog, nullptr};
  EXPECT_EQ(RunSetupProgram(services), 0);
  EXPECT_TRUE(Saw("language dialog"));
  EXPECT_FALSE(Saw("initialize"));
  EXPECT_EQ(InstanceCount(), 0);
}

// Runs with nobody at the screen: no box, the log in its place, and Windows' own exit codes.
class UnattendedStartupTest : public ::testing::Test, public SetupComputer {
 protected:
  // The language must be given up front because no dialog can ask for it. Very silent mode sends
  // the boxes to the log alone.
  UnattendedStartupTest() {
    run.mode = lib::RunMode::kVerySilent;
    run.language = lib::Language::kPersian;
  }
};

TEST_F(UnattendedStartupTest, EachFailedCheckEndsWithItsCodeAndNoBox) {
  const struct {
    const char* name;
    std::function<void(SetupComputer&)> arrange;
    int code;
    std::string logged;  // the check's line
  } cases[] = {
      {"a payload file missing", [](SetupComputer& c) { c.files.Remove(kDir + u"la_en.txt"); },
       1620, "Payload: C:\\Payload\\la_en.txt is missing"},
      {"a program of the product runs",
       [](SetupComputer& c) { c.processes.names = {u"Ostrum.exe"}; }, 170,
       "Programs of the product: Ostrum.exe runs"},
      {"Windows older than 2000", [](SetupComputer& c) { c.system.majorVersion = 4; }, 1633,
       "Requirements: not met: Windows major version 4 is older than 5"},
      {"no Tahoma", [](SetupComputer& c) { c.system.fonts = {u"Arial"}; }, 1633,
       "Requirements: not met: the Tahoma font is not installed"},
      {"no Persian locale", [](SetupComputer& c) { c.system.persianLocale = false; }, 1633,
       "Persian locale (1065): not installed"},
      {"Setup.ini without ReqFreeSpace",
       [](SetupComputer& c) { c.ini.Set(u"Setup", u"ReqFreeSpace", u"0"); }, 1620,
       "Setup.ini: not usable (AppName, LinkExe and ReqFreeSpace are required)"},
      // The first failure decides the code, as it decides the one box of an interactive run.
      {"a file missing and a program running",
       [](SetupComputer& c) {
         c.files.Remove(kDir + u"KData.pak");
         c.processes.names = {u"Vantrel.exe"};
       },
       1620, "Payload: C:\\Payload\\KData.pak is missing"},
      {"a payload file cut short",
       [](SetupComputer& c) {
         // Records 2048 bytes for a file that has 1024. The sizes already differ, so the log line
         // names sizes and no digest; the clock was not moved, which gives the 0 ms.
         c.ini.Set(u"Setup", u"KCore.pak.Size", u"2048");
         c.files.Add(kDir + u"KCore.pak", 1024);
       },
       1620,
       "Payload: C:\\Payload\\KCore.pak is not as Setup.ini records it: size 2048 expected, "
       "size 1024 found (checked in 0 ms)"},
      {"a malformed record",
       [](SetupComputer& c) { c.ini.Set(u"Setup", u"unrar.dll.SHA256", u"abc"); }, 1620,
       "Payload: Setup.ini's unrar.dll.SHA256=abc is not a size in bytes or a SHA-256 digest (64 "
       "hexadecimal digits)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupComputer t;
    // The row's computer starts as an interactive one, so it takes over the unattended settings of
    // the fixture.
    t.run = run;
    c.arrange(t);
    EXPECT_EQ(t.RunSetup(), c.code);
    EXPECT_TRUE(t.boxes.shown.empty());
    EXPECT_FALSE(t.Saw("persian dialog"));
    EXPECT_TRUE(t.launcher.started.empty());  // "Farsi.exe" is never started unattended
    EXPECT_FALSE(t.wizard.createdWith.has_value());
    EXPECT_TRUE(t.recorded.Holds(c.logged));
    // The text after the code is worded separately for each cause, so only the beginning is
    // compared.
    EXPECT_TRUE(t.recorded.HoldsStart("Exit code " + std::to_string(c.code) + ": "));
    EXPECT_EQ(t.InstanceCount(), 0);
  }
}

// The log keeps a box on one line by writing " | " for each line break. The empty line in the
// message therefore shows as two bars with two spaces between them.
TEST_F(UnattendedStartupTest, TheBoxesAnInteractiveRunWouldShowGoToTheLog) {
  files.Remove(kDir + u"Farsi.exe");
  EXPECT_EQ(RunSetup(), 1620);
  EXPECT_TRUE(
      recorded.Holds("Message box \"Error\": Setup files were not found, modified or damaged. |  | "
                     "Terminating application..."));
}

// An interactive run refuses a width of 640; here the width is left out of the requirements, while
// version and font still count, as the table above shows.
TEST_F(UnattendedStartupTest, ASmallScreenDoesNotMatterWithNobodyAtIt) {
  system.screenWidth = 640;
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(wizard.createdWith.has_value());
}

// English differs from both the fixture's Persian and the fake dialog's default item, so the state
// can only have got it from `run`.
TEST_F(UnattendedStartupTest, TheLanguageComesFromTheCommandLineWithoutTheDialog) {
  run.language = lib::Language::kEnglish;
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_FALSE(Saw("language dialog"));
  ASSERT_TRUE(wizard.createdWith.has_value());
  EXPECT_EQ(wizard.createdWith->SetupLang, lib::Language::kEnglish);
  EXPECT_TRUE(recorded.Holds("Language: English"));
}

TEST_F(UnattendedStartupTest, TheWizardsOutcomeBecomesTheExitCode) {
  wizard.outcome = lib::SetupOutcome::kAlreadyInstalled;
  EXPECT_EQ(RunSetup(), 1638);
  // The exit code must be the last line of the log, so that a reader finds the result at its end.
  EXPECT_EQ(recorded.Events().back(), "Exit code 1638: the product is already installed");
}

// The same refusal that returns 0 in an interactive run gives 1618 here, so that the caller can
// tell it from an installation that was carried out.
TEST_F(UnattendedStartupTest, AnotherCopyHoldingTheGuardEndsWith1618) {
  fakes::FakeSharedMemoryNames firstCopy{world};
  InstanceGuard first(firstCopy, windows);
  ASSERT_FALSE(first.CheckPreviousInstance(u"C:\\Payload\\setup.exe", 0x777, 1));
  EXPECT_EQ(RunSetup(), 1618);
  EXPECT_FALSE(wizard.createdWith.has_value());
  EXPECT_TRUE(recorded.Holds("Single-instance guard: another copy of setup runs"));
}

// The same failure as in the interactive guard test, with two differences: the code is 1603
// instead of 1, and the Application Error box exists in the log alone.
TEST_F(UnattendedStartupTest, AnErrorThatEscapesStartUpEndsWith1603WithoutABox) {
  world.failCreate = true;
  EXPECT_EQ(RunSetup(), 1603);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(recorded.HoldsStart("Message box \"Application Error\": System Error."));
}

// What the command line alone decides, before any check runs.
TEST_F(UnattendedStartupTest, ABadCommandLineEndsBeforeAnythingIsTested) {
  const struct {
    const char* name;
    lib::RunMode mode;
    bool badSwitch;
    bool badLog;
    int code;
    std::string logged;
  } cases[] = {
      {"unknown switch, unattended", lib::RunMode::kVerySilent, true, false, 87,
       "Unknown switch: /FOO"},
      {"log cannot be written, unattended", lib::RunMode::kSilent, false, true, 87,
       "The log file cannot be written: Q:\\none\\setup.log"},
      // An interactive run names it in a box and ends as every orderly run does.
      {"unknown switch, interactive", lib::RunMode::kInteractive, true, false, 0,
       "Unknown switch: /FOO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupComputer t;
    t.run.mode = c.mode;
    if (c.badSwitch) {
      t.run.error = lib::SwitchError{.kind = lib::SwitchError::Kind::kUnknownSwitch,
                                     .argument = u"/FOO",
                                     .reason = u"unknown switch"};
    }
    // `logFileInUse` stays false, so this is a log that cannot be opened at all and there is no
    // holder to wait for.
    if (c.badLog) t.run.badLogFile = u"Q:\\none\\setup.log";
    EXPECT_EQ(t.RunSetup(), c.code);
    EXPECT_TRUE(t.recorded.Holds(c.logged));
    EXPECT_FALSE(t.Saw("version"));  // no check ran
    EXPECT_FALSE(t.wizard.createdWith.has_value());
    EXPECT_TRUE(t.sharedMemory.createdNames.empty());
    EXPECT_EQ(t.boxes.shown.size(), c.mode == lib::RunMode::kInteractive ? 1U : 0U);
    if (!t.boxes.shown.empty()) {
      // rfind with position 0 tests the beginning of the text only; what follows the first words
      // is left open.
      EXPECT_EQ(t.boxes.shown[0].text.rfind(u"Unknown switch: /FOO", 0), 0U);
    }
  }
}

// Sleeps that cost no time; `onSleep` runs at each (another copy reaching its guard, say).
struct CountingSleeper : platform::Sleeper {
  // The time is added before the callback runs, so the sleep during which the other copy is
  // admitted is counted as well.
  void Sleep(std::uint32_t milliseconds) override {
    slept += milliseconds;
    if (onSleep) onSleep();
  }
  std::uint32_t slept = 0;
  std::function<void()> onSleep;
};

// A log file held open by another program, as another copy of setup given the same /LOG file
// holds it: this copy waits, without a log and without a place in the guard, until another copy
// is admitted, and then ends as every second copy does (1618). When none is admitted within
// the wait, the log cannot be written (87). Either way no check runs.
TEST_F(UnattendedStartupTest, ALogFileInUseWaitsForTheCopyWritingIt) {
  const struct {
    const char* name;
    std::optional<int> admittedAtSleep;  // nothing: no other copy; 0: before this one started
    int code;
    std::uint32_t slept;
  } cases[] = {
      {"the other copy admitted already", 0, 1618, 0},
      {"the other copy admitted while this one waits", 3, 1618, 300},
      {"no other copy", std::nullopt, 87, kLogHolderWaitMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupComputer t;
    t.run.mode = lib::RunMode::kVerySilent;
    t.run.badLogFile = u"C:\\Logs\\setup.log (another program has it open)";
    t.run.logFileInUse = true;
    fakes::FakeSharedMemoryNames otherNames{t.world};
    InstanceGuard other(otherNames, t.windows);
    // ASSERT_FALSE returns from the function it stands in, which must return void; in this lambda
    // it ends the lambda and not the test.
    const auto admitOther = [&] {
      ASSERT_FALSE(other.CheckPreviousInstance(u"C:\\Payload\\setup.exe", 0x777, 1));
    };
    CountingSleeper sleeper;
    int sleeps = 0;
    sleeper.onSleep = [&] {
      // The counter is 1 at the first sleep, so a row with 0 never matches here and the copy
      // admitted before the start is not admitted a second time. With no value the counter is not
      // touched.
      if (c.admittedAtSleep && ++sleeps == *c.admittedAtSleep) admitOther();
    };
    // An empty optional does not equal 0, so the row without another copy skips this.
    if (c.admittedAtSleep == 0) admitOther();
    t.sleeper = &sleeper;
    EXPECT_EQ(t.RunSetup(), c.code);
    EXPECT_EQ(sleeper.slept, c.slept);
    EXPECT_FALSE(t.Saw("version"));
    EXPECT_FALSE(t.wizard.createdWith.has_value());
    EXPECT_TRUE(t.boxes.shown.empty());
    // The other copy keeps its place; this one gave back any it took.
    EXPECT_EQ(t.InstanceCount(), c.admittedAtSleep ? 1 : 0);
    // The complaint about the log belongs to the 87 ending alone. When another copy is found, the
    // locked file is explained by it and the line must be absent.
    EXPECT_EQ(t.recorded.Holds("The log file cannot be written: C:\\Logs\\setup.log (another "
                               "program has it open)"),
              c.code == 87);
  }
}

// Help is an orderly end in both modes. Unattended it goes to the log without a box; an
// interactive run shows one box owned by the application window. No check runs.
TEST_F(UnattendedStartupTest, HelpShowsTheSwitchesAndEndsWithZero) {
  run.help = true;
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(recorded.HoldsStart("Exit code 0"));
  EXPECT_FALSE(Saw("version"));

  SetupComputer interactive;
  interactive.run.help = true;
  EXPECT_EQ(interactive.RunSetup(), 0);
  ASSERT_EQ(interactive.boxes.shown.size(), 1U);
  EXPECT_EQ(interactive.boxes.shown[0], HelpMessage(interactive.application.Handle()));
}

}  // namespace
}  // namespace kelvora::startup

namespace kelvora::startup {
namespace {

// A payload whose Setup.ini records every file's size and digest.
void RecordEveryFile(SetupComputer& c) {
  // Gives each file a digest of its own, from 1 for KData.pak to 9 for msvcr71.dll, so that a
  // digest compared with the wrong file's record would not match.
  std::uint8_t fill = 1;
  for (const auto& name : kPayload) {
    // Setup.ini cannot hold its own digest, since writing it there would change the file. That
    // leaves nine of the ten files recorded.
    if (name == u"setup.ini") continue;
    c.files.Add(kDir + name, 4096);
    // The digest and the one 4096-byte piece are what the fake reports when the file is read; the
    // two lines below record the same values in Setup.ini, so the payload matches until a test
    // changes one side.
    c.digests.Set(kDir + name, fakes::DigestOf(fill), {4096});
    c.ini.Set(u"Setup", name + u".Size", u"4096");
    c.ini.Set(u"Setup", name + u".SHA256", Sha256Text(fakes::DigestOf(fill)));
    ++fill;
  }
}

class RecordedPayloadTest : public ::testing::Test, public SetupComputer {
 protected:
  // Runs after SetupComputer is built, so it replaces the plain files added there with files of a
  // known size.
  RecordedPayloadTest() { RecordEveryFile(*this); }
};

TEST_F(RecordedPayloadTest, AnUntouchedPayloadGoesOnToTheWizardWithTheTimeLogged) {
  // Moves the clock 20 ms for each piece read. Nine files of one piece give the 180 ms in the log
  // line, and 9 x 4096 gives its 36864 bytes.
  digests.afterPiece = [this] { clock.now += 20; };
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(wizard.createdWith.has_value());
  EXPECT_EQ(digests.opened.size(), 9U);
  EXPECT_TRUE(recorded.Holds(
      "Payload: complete; 9 files match Setup.ini's sizes and digests (36864 bytes digested in "
      "180 ms)"));
}

TEST_F(RecordedPayloadTest, ADifferentDigestIsThePayloadMessageBeforeAnythingElseIsAsked) {
  // Same size but another digest, so the file passes the size comparison and has to be read to be
  // found out.
  digests.Set(kDir + u"KData.pak", fakes::DigestOf(0xEE), {4096});
  EXPECT_EQ(RunSetup(), 0);
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0], PayloadMessage(fakes::FakeApplication::kHandle));
  EXPECT_FALSE(wizard.createdWith.has_value());
  EXPECT_FALSE(Saw("language dialog"));
  // The first difference ends the comparison.
  EXPECT_EQ(digests.opened, std::vector<std::u16string>{u"KData.pak"});
  // The expected digest is DigestOf(1) because KData.pak is the first file recorded. The one found
  // is 32 bytes of 0xEE, written as 64 times the letter e.
  EXPECT_TRUE(
      recorded.Holds("Payload: C:\\Payload\\KData.pak is not as Setup.ini records it: SHA-256 " +
                     fakes::FakeFileSystem::Narrow(Sha256Text(fakes::DigestOf(1))) +
                     " expected, SHA-256 " + std::string(64, 'e') + " found (checked in 0 ms)"));
}

TEST_F(RecordedPayloadTest, ALongCheckShowsItsWindowInAnInteractiveRunOnly) {
  // At 400 ms a piece the nine files take 3600 ms, long enough for the window to appear; the 20 ms
  // a piece used above is not meant to test it.
  digests.afterPiece = [this] { clock.now += 400; };
  RunSetup();
  const auto shown = std::find(journal.begin(), journal.end(), "payload check window");
  ASSERT_NE(shown, journal.end());
  // Closed before the next check asks anything of the system.
  EXPECT_EQ(*(shown + 1), "payload check window closed");
  // The locale comes next because the Windows version was already asked for before the digests
  // were compared.
  EXPECT_EQ(*(shown + 2), "locale 1065");

  // The same slow check with nobody at the screen: it must finish with 0 and never open the
  // window.
  SetupComputer unattended;
  unattended.run.mode = lib::RunMode::kVerySilent;
  unattended.run.language = lib::Language::kPersian;
  RecordEveryFile(unattended);
  unattended.digests.afterPiece = [&unattended] { unattended.clock.now += 400; };
  EXPECT_EQ(unattended.RunSetup(), 0);
  EXPECT_FALSE(unattended.Saw("payload check window"));
}

}  // namespace
}  // namespace kelvora::startup
