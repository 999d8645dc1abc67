// The wizard's rules applied to an unattended run's choices, and the installation it hands
// over to, with no page shown (or the progress page alone).
#include "wizard/unattended_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fakes/fake_log.h"
#include "wizard_computer.h"

namespace kelvora::wizard {
namespace {

using install::InstallationOutcome;
using lib::SetupOutcome;

// Tests plant an `UninstallString` under this key to make the computer look as if the product had
// been installed before; without that value a run goes ahead as a first installation.
const std::u16string kEntry =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora Dictionary";

// Drive C with its program-files folder, where the proposed folder is made.
class UnattendedComputer : public WizardComputer {
 public:
  // The baseline lets a run with default choices succeed, so a test changes only what it is about.
  // Entries put straight into `directories` are spelled in upper case with a closing backslash,
  // while `DirectoryExists` and `Add` are called with the ordinary spelling.
  UnattendedComputer() {
    state.LinkExe = u"Kelvora.exe";
    // Counted in megabytes. A margin of 10 comes on top and the free space must exceed the sum:
    // with 600 here, a drive with 610 MB free is refused, and one with 700 MB is accepted.
    state.ReqFreeSpace = 600;
    state.SetupLang = lib::Language::kPersian;
    files.directories = {u"C:\\", u"C:\\PROGRAM FILES\\", u"D:\\"};
    // Too little for the 600 MB above, so a test that means to install on D has to raise this
    // first.
    disks.freeBytes[u"D:\\"] = 100LL * 1024 * 1024;
    // Stands in for the real installation and reports success. Tests replace it before `Run` to
    // return another outcome, throw, or drive the view.
    installation.work = [](install::InstallationView&, std::unique_ptr<install::InstalledFiles>&) {
      return InstallationOutcome::kFinished;
    };
  }

  // Builds a new setup over this computer's services, state and log at every call. Whatever a test
  // arranges must therefore be in place before the call, and the effects are read from the same
  // members afterwards.
  SetupOutcome Run(UnattendedChoices choices = {}) {
    return UnattendedSetup(services, state, std::move(choices), recorded.log).Run();
  }

  fakes::RecordedLog recorded;
};

TEST(UnattendedSetup, InstallsIntoTheProposedFolderWithTheRequestTheWizardWouldMake) {
  UnattendedComputer t;
  EXPECT_EQ(t.Run(), SetupOutcome::kInstalled);
  // Stops the test here if no installation ran, because the request is dereferenced next.
  ASSERT_EQ(t.installation.runs, 1);
  const install::InstallationRequest& request = *t.installation.request;
  // No folder was chosen, so this is the proposed one, and the request carries it with a closing
  // backslash.
  EXPECT_EQ(request.installDir, u"C:\\Program Files\\Kelvora Dictionary\\");
  EXPECT_EQ(request.setupDir, u"C:\\Payload\\");
  EXPECT_EQ(request.language, lib::Language::kPersian);
  EXPECT_EQ(request.linkExe, u"Kelvora.exe");
  // Both options are on when the choices leave them out.
  EXPECT_TRUE(request.desktopShortcut);
  EXPECT_TRUE(request.programGroup);
  // The folder was made afresh and the installation got an empty list of its own.
  EXPECT_TRUE(t.files.DirectoryExists(u"C:\\Program Files\\Kelvora Dictionary"));
  ASSERT_NE(t.installation.listHandedOver, nullptr);
  // No page was ever made, and no box shown.
  EXPECT_TRUE(t.application.forms.empty());
  EXPECT_TRUE(t.boxes.shown.empty());
  EXPECT_TRUE(t.recorded.Holds("Installation folder: C:\\Program Files\\Kelvora Dictionary\\"));
}

TEST(UnattendedSetup, TheCommandLinesChoicesReachTheRequest) {
  UnattendedComputer t;
  // Only the parent exists beforehand, so finding `D:\Apps\Dictionary` at the end proves that the
  // run made it.
  t.files.directories.insert(u"D:\\APPS\\");
  t.disks.freeBytes[u"D:\\"] = 700LL * 1024 * 1024;
  EXPECT_EQ(t.Run({.options = {.folder = u"D:\\Apps\\Dictionary",
                               .desktopShortcut = false,
                               .programGroup = false}}),
            SetupOutcome::kInstalled);
  const install::InstallationRequest& request = *t.installation.request;
  // The choice had no closing backslash; the request has one, just as with the proposed folder.
  EXPECT_EQ(request.installDir, u"D:\\Apps\\Dictionary\\");
  EXPECT_FALSE(request.desktopShortcut);
  EXPECT_FALSE(request.programGroup);
  EXPECT_TRUE(t.files.DirectoryExists(u"D:\\Apps\\Dictionary"));
}

// A device-management service runs setup as the local system account: its own start menu is
// seen by nobody, so the group goes to the all-users one. Any other account keeps its own.
TEST(UnattendedSetup, TheLocalSystemAccountsGroupGoesToTheAllUsersStartMenu) {
  const struct {
    const char* name;
    bool localSystem;
    bool programGroup;
    // With the group switched off the place stays at the user's own, even for the local system
    // account, as the third case shows.
    install::ProgramGroupPlace place;
  } cases[] = {
      {"local system account", true, true, install::ProgramGroupPlace::kCommonPrograms},
      {"an administrator", false, true, install::ProgramGroupPlace::kUserPrograms},
      {"local system account, /NOICONS", true, false, install::ProgramGroupPlace::kUserPrograms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnattendedComputer t;
    t.security.localSystem = c.localSystem;
    EXPECT_EQ(t.Run({.options = {.programGroup = c.programGroup}}), SetupOutcome::kInstalled);
    ASSERT_EQ(t.installation.runs, 1);
    EXPECT_EQ(t.installation.request->programGroupPlace, c.place);
    // Compares two truth values, so the log line must be there when the group moves to the
    // all-users menu and must be absent otherwise. In the third case both sides are false.
    EXPECT_EQ(t.recorded.Holds("Program group: the local system account runs setup; the group "
                               "goes to the all-users start menu"),
              c.place == install::ProgramGroupPlace::kCommonPrograms);
  }
}

TEST(UnattendedSetup, EachRuleOfThePagesThatStopsTheWizardEndsTheRun) {
  const struct {
    const char* name;
    // Applied to a fresh baseline computer just before the run, so it can override anything the
    // constructor set.
    std::function<void(UnattendedComputer&)> arrange;
    UnattendedChoices choices;
    SetupOutcome outcome;
    std::u16string box;  // the text of the one box an interactive run shows, if any
  } cases[] = {
      {"a limited account",
       [](UnattendedComputer& c) { c.security.administrator = false; },
       {},
       SetupOutcome::kNotAdministrator,
       u""},
      {"the product installed and its program there",
       [](UnattendedComputer& c) {
         // The entry alone does not stop a run: the folder it names must also hold the program
         // `LinkExe` names. Here that is `D:\Old\Kelvora.exe`.
         c.registry.keys[kEntry][u"UninstallString"] = u"D:\\Old\\UnInst.exe";
         c.files.directories.insert(u"D:\\OLD\\");
         c.files.Add(u"D:\\Old\\Kelvora.exe");
       },
       {},
       SetupOutcome::kAlreadyInstalled,
       u"\u0634\u0645\u0627 \u0627\u06CC\u0646 \u0628\u0631\u0646\u0627\u0645\u0647 \u0631\u0627 "
       u"\u0642\u0628\u0644\u0627\u064B \u0646\u0635\u0628 \u06A9\u0631\u062F\u0647 \u0627\u06CC"
       u"\u062F."},
      // 64-bit Windows: the 64-bit setup installed it, this 32-bit one finds it all the same.
      {"the product installed by setup of the other width",
       [](UnattendedComputer& c) {
         c.registry.ownView = platform::RegistryView::k32Bit;
         // The entry is written to the other view only, and the case chooses the x86 folder as its
         // target. The earlier installation can thus be found neither through setup's own view nor
         // by looking into the target folder.
         c.registry.OtherView().keys[kEntry][u"UninstallString"] =
             u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe";
         c.files.directories.insert(u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\");
         c.files.Add(u"C:\\Program Files\\Kelvora Dictionary\\Kelvora.exe");
       },
       {.options = {.folder = u"C:\\Program Files (x86)\\Kelvora Dictionary"}},
       SetupOutcome::kAlreadyInstalled,
       u"\u0634\u0645\u0627 \u0627\u06CC\u0646 \u0628\u0631\u0646\u0627\u0645\u0647 \u0631\u0627 "
       u"\u0642\u0628\u0644\u0627\u064B \u0646\u0635\u0628 \u06A9\u0631\u062F\u0647 \u0627\u06CC"
       u"\u062F."},
      {"100 MB free on the folder's drive",
       [](UnattendedComputer&) {},
       {.options = {.folder = u"D:\\Dictionary"}},
       SetupOutcome::kTooLittleSpace,
       u""},
      {"exactly the required space and the margin, not more",
       [](UnattendedComputer& c) { c.disks.freeBytes[u"D:\\"] = 610LL * 1024 * 1024; },
       {.options = {.folder = u"D:\\Dictionary"}},
       SetupOutcome::kTooLittleSpace,
       u""},
      {"a folder that holds a file",
       [](UnattendedComputer& c) {
         // The proposed folder already exists here and is not empty, which is enough to refuse it.
         c.files.directories.insert(u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\");
         c.files.Add(u"C:\\Program Files\\Kelvora Dictionary\\notes.txt");
       },
       {},
       SetupOutcome::kFolderRefused,
       u""},
      // No drive Q: the folder cannot be made, whatever room a drive of that name would have.
      {"a folder on a drive that is not there",
       [](UnattendedComputer&) {},
       {.options = {.folder = u"Q:\\Kelvora"}},
       SetupOutcome::kFolderRefused,
       u"\u0627\u0645\u0643\u0627\u0646 \u0627\u064A\u062C\u0627\u062F \u067E\u0648\u0634\u0647 "
       u"\u062A\u0639\u064A\u064A\u0646 \u0634\u062F\u0647 \u0646\u064A\u0633\u062A. \u0644\u0637"
       u"\u0641\u0627\u064B \u0645\u0633\u064A\u0631 \u062F\u064A\u06AF\u0631\u064A \u0627\u0646"
       u"\u062A\u062E\u0627\u0628 \u0643\u0646\u064A\u062F."},
      {"a folder that cannot be made",
       [](UnattendedComputer& c) {
         // The parent folder is there, so the refusal comes from the attempt to make the folder
         // itself.
         c.files.uncreatable.insert(u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\");
       },
       {},
       SetupOutcome::kFolderRefused,
       u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnattendedComputer t;
    // The expected box texts are Persian, so the cases depend on this language. It is set before
    // `arrange`, which leaves a case free to change it.
    t.state.SetupLang = lib::Language::kPersian;
    c.arrange(t);
    EXPECT_EQ(t.Run(c.choices), c.outcome);
    // Every one of these rules must end the run before the installation is started, not merely
    // change its outcome.
    EXPECT_EQ(t.installation.runs, 0);
    EXPECT_TRUE(t.application.forms.empty());
    // Cases with an empty text leave the boxes unchecked; the others require exactly one, and the
    // count is asserted first because the element is indexed next.
    if (!c.box.empty()) {
      ASSERT_EQ(t.boxes.shown.size(), 1U);
      EXPECT_EQ(t.boxes.shown[0].text, c.box);
    }
  }
}

TEST(UnattendedSetup, AFolderLeftByAnOlderInstallationIsOnlyReported) {
  UnattendedComputer t;
  // Same entry and folder as in the already-installed case, but without `Kelvora.exe` in it. The
  // run shows one box and still installs.
  t.registry.keys[kEntry][u"UninstallString"] = u"D:\\Old\\UnInst.exe";
  t.files.directories.insert(u"D:\\OLD\\");
  EXPECT_EQ(t.Run(), SetupOutcome::kInstalled);
  EXPECT_EQ(t.boxes.shown.size(), 1U);
  EXPECT_EQ(t.installation.runs, 1);
}

TEST(UnattendedSetup, TheInstallationsOutcomeTellsHowTheRunEnded) {
  const struct {
    const char* name;
    // Takes no arguments, as these cases care only about how the work ends; the loop wraps it in
    // the signature the fake installation expects.
    std::function<InstallationOutcome()> work;
    SetupOutcome outcome;
  } cases[] = {
      {"finished", [] { return InstallationOutcome::kFinished; }, SetupOutcome::kInstalled},
      {"an archive or a registration failed", [] { return InstallationOutcome::kStopped; },
       SetupOutcome::kFailed},
      {"capture components held", [] { return InstallationOutcome::kRestartRequired; },
       SetupOutcome::kRestartRequired},
      {"a record could not be written",
       []() -> InstallationOutcome { throw std::runtime_error("Access is denied."); },
       SetupOutcome::kFailed},
  };
  // An exception out of the work has to end as `kFailed`, the same as a stopped installation, and
  // must not escape from `Run`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnattendedComputer t;
    // Capturing the case by reference is sound because `Run` calls the work and returns within the
    // same pass of the loop.
    t.installation.work = [&](install::InstallationView&,
                              std::unique_ptr<install::InstalledFiles>&) { return c.work(); };
    EXPECT_EQ(t.Run(), c.outcome);
  }
}

TEST(UnattendedSetup, AnErrorRaisedMidwayGoesWhereTheApplicationWouldShowIt) {
  UnattendedComputer t;
  t.installation.work = [](install::InstallationView&,
                           std::unique_ptr<install::InstalledFiles>&) -> InstallationOutcome {
    throw std::runtime_error("Access is denied.");
  };
  EXPECT_EQ(t.Run(), SetupOutcome::kFailed);
  ASSERT_EQ(t.boxes.shown.size(), 1U);
  // The exception's own message becomes the box text, converted from narrow to UTF-16 characters.
  EXPECT_EQ(t.boxes.shown[0].text, u"Access is denied.");
  EXPECT_EQ(t.boxes.shown[0].caption, u"Kelvora Dictionary Setup");
}

TEST(UnattendedSetup, VerySilentShowsNoWindowAndSilentTheProgressPageAlone) {
  UnattendedComputer hidden;
  // The work makes the same kind of view calls as for a visible page, so the view must accept them
  // all even though no form exists behind it.
  hidden.installation.work = [&](install::InstallationView& view,
                                 std::unique_ptr<install::InstalledFiles>&) {
    view.ShowProgressView();
    view.SetProgress(install::ProgressBar::kMain, 50);
    view.ShowFinishView();
    return InstallationOutcome::kFinished;
  };
  EXPECT_EQ(hidden.Run(), SetupOutcome::kInstalled);
  EXPECT_TRUE(hidden.application.forms.empty());

  UnattendedComputer silent;
  // Declared ahead of the work, which captures it by reference, and filled in afterwards; it must
  // hold a function before `Run`, or the call would throw `std::bad_function_call`. The checks
  // need a function of their own because `ASSERT_EQ` can only be used where the function returns
  // void, and the work returns an outcome.
  std::function<void()> look;
  silent.installation.work = [&](install::InstallationView& view,
                                 std::unique_ptr<install::InstalledFiles>&) {
    view.ShowProgressView();
    view.SetProgress(install::ProgressBar::kMain, 50);
    // The page is inspected between the progress and finish calls, while the installation is still
    // under way; after `Run` returns that state could no longer be observed.
    look();
    view.ShowFinishView();
    return InstallationOutcome::kFinished;
  };
  // The last check uses `rfind` with position 0, which matches only at the very start of the text:
  // `npos` means the label does not begin with the English words, as fits the Persian set by the
  // constructor.
  look = [&] {
    ASSERT_EQ(silent.application.forms.size(), 1U);
    fakes::FakeForm& page = *silent.application.forms[0];
    EXPECT_TRUE(page.shown);
    for (const int id : {kWaitLab, kMainPBar, kFilePBar, kMainPBLab, kFilePBLab}) {
      EXPECT_TRUE(page.IsVisible(id)) << "control " << id;
    }
    // Controls of the wizard's other pages must stay hidden, since nobody is there to answer them.
    for (const int id :
         {kOptPanel, kEmblemImg, kLicMem, kLicCB, kNextLab, kLimitLab, kEndLab, kEndRunChk}) {
      EXPECT_FALSE(page.IsVisible(id)) << "control " << id;
    }
    // Both buttons are disabled, so the page can be watched but not used to move on or leave.
    EXPECT_FALSE(page.IsEnabled(kNextBtn));
    EXPECT_FALSE(page.IsEnabled(kExitBtn));
    // In the run's language.
    EXPECT_EQ(page.Text(kSponsorLab).rfind(u"Supported by", 0), std::u16string::npos);
  };
  EXPECT_EQ(silent.Run({.showProgress = true}), SetupOutcome::kInstalled);
}

}  // namespace
}  // namespace kelvora::wizard
