// The seam between the wizard and the installation: what step 3 hands over, what comes back,
// and the wizard window's side of the installation's view.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "wizard/installation_view.h"
#include "wizard/main_form.h"
#include "wizard/main_form_layout.h"
#include "wizard/wizard_messages.h"
#include "wizard_computer.h"

namespace kelvora::wizard {
namespace {

using install::InstallationOutcome;
using install::InstallationView;
using install::InstalledFiles;

// The fixture is itself an OptionsPage, so a test can use form, files, boxes and installation
// directly. Tests that loop over cases build a fresh OptionsPage in each round instead, so run
// counts, shown boxes and typed text never carry over from one case to the next.
class HandOverTest : public ::testing::Test, public OptionsPage {};

// LinkName is set apart from the application name ("Kelvora" against "Kelvora Dictionary"), so a
// request that mixed up the two would fail. The application name, the link's exe and the setup
// folder are not set here; they are expected as OptionsPage supplies them.
TEST_F(HandOverTest, TheRequestCarriesTheFolderTheSettingsAndTheTwoBoxes) {
  const struct {
    const char* name;
    lib::Language language;
    // The cases cover all four combinations of the two flags. The two in which they differ would
    // catch a request that swapped them.
    bool desktop;
    bool group;
  } cases[] = {
      {"both boxes ticked", lib::Language::kEnglish, true, true},
      {"no desktop shortcut", lib::Language::kEnglish, false, true},
      {"no program group", lib::Language::kPersian, true, false},
      {"both cleared", lib::Language::kPersian, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsPage t;
    t.state.SetupLang = c.language;
    t.state.LinkName = u"Kelvora";
    t.state.DisplayVersion = u"1.0.0";
    t.state.Publisher = u"Marvestel";
    t.files.directories.insert(u"D:\\");
    fakes::FakeForm& view = t.Open();
    t.Type(view, u"D:\\Apps\\");
    view.SetChecked(kDeskSC, c.desktop);
    view.SetChecked(kStartSC, c.group);
    t.form->OnClick(kNextBtn);
    // An ASSERT, because the next line dereferences the request, which only a run leaves behind.
    ASSERT_EQ(t.installation.runs, 1);
    const install::InstallationRequest& request = *t.installation.request;
    EXPECT_EQ(request.installDir, u"D:\\Apps\\");
    EXPECT_EQ(request.setupDir, u"C:\\Payload\\");
    EXPECT_EQ(request.language, c.language);
    EXPECT_EQ(request.appName, u"Kelvora Dictionary");
    EXPECT_EQ(request.linkName, u"Kelvora");
    EXPECT_EQ(request.linkExe, u"Kelvora.exe");
    EXPECT_EQ(request.displayVersion, u"1.0.0");
    EXPECT_EQ(request.publisher, u"Marvestel");
    EXPECT_EQ(request.desktopShortcut, c.desktop);
    EXPECT_EQ(request.programGroup, c.group);
  }
}

// Someone at the screen sees the group in his own start menu, whoever he runs as.
TEST_F(HandOverTest, AnInteractiveRunAsTheLocalSystemAccountKeepsTheUsersStartMenu) {
  security.localSystem = true;
  files.directories.insert(u"D:\\");
  fakes::FakeForm& view = Open();
  Type(view, u"D:\\Apps\\");
  form->OnClick(kNextBtn);
  ASSERT_EQ(installation.runs, 1);
  EXPECT_EQ(installation.request->programGroupPlace, install::ProgramGroupPlace::kUserPrograms);
}

TEST_F(HandOverTest, TheInstallationFillsAndReleasesTheWindowsOwnList) {
  // The list comes as a reference to the owning pointer, so the reset inside the work empties the
  // window's own pointer and not a copy.
  installation.work = [](InstallationView& /*view*/, std::unique_ptr<InstalledFiles>& list) {
    list->Add(u"\\D:\\Apps\\");
    list.reset();  // saved and released, as a complete run does
    return InstallationOutcome::kFinished;
  };
  Open();
  // The address is noted before the click, because the work destroys the list. Afterwards it only
  // serves for comparison and must not be dereferenced.
  const InstalledFiles* created = form->InstalledFiles();
  // The work calls Add on this list during the click, so a missing list has to end the test here.
  ASSERT_NE(created, nullptr);
  form->OnClick(kNextBtn);
  EXPECT_EQ(installation.listHandedOver, created);
  EXPECT_EQ(form->InstalledFiles(), nullptr);
}

TEST_F(HandOverTest, OnlyAFinishedInstallationLeadsToTheFinishPage) {
  for (const InstallationOutcome outcome :
       {InstallationOutcome::kStopped, InstallationOutcome::kFinished}) {
    OptionsPage t;
    // The work leaves the list alone in both rounds, so the step reached depends on the returned
    // outcome and not on whether the list was released. Capturing by reference is fine because t,
    // which holds the work, does not outlive the round.
    t.installation.work = [&](InstallationView& /*view*/,
                              std::unique_ptr<InstalledFiles>& /*list*/) { return outcome; };
    fakes::FakeForm& view = t.Open();
    t.form->OnClick(kNextBtn);
    const bool finished = outcome == InstallationOutcome::kFinished;
    EXPECT_EQ(t.form->Step(), finished ? WizardStep::kFinished : WizardStep::kOptions);
    // Before the finish page, Exit still asks whether setup should end unfinished.
    t.form->OnClick(kExitBtn);
    // The count covers the whole round: after kFinished neither the hand-over nor Exit shows a
    // box, after kStopped the one box is Exit's question.
    EXPECT_EQ(t.boxes.shown.size(), finished ? 0U : 1U);
    if (!finished) {
      EXPECT_EQ(t.boxes.shown[0], NotCompletedQuestion(view.Handle(), lib::Language::kEnglish));
    }
  }
}

// An error raised midway (a record that cannot be written, say) ends the click there; the
// framework shows it. Exit is then the way out, through its not-completed question.
TEST_F(HandOverTest, AfterAnErrorMidwayExitLeadsOut) {
  // The return type is spelled out because the body only throws: it would otherwise be deduced as
  // void and not fit a work that returns an outcome.
  installation.work = [](InstallationView& view,
                         std::unique_ptr<InstalledFiles>& /*list*/) -> InstallationOutcome {
    // Switching to the progress view first makes the error arrive with the options hidden and both
    // buttons disabled, the hardest state to get out of.
    view.ShowProgressView();
    throw platform::OsError(5, u"Access is denied.");
  };
  fakes::FakeForm& view = Open();
  EXPECT_THROW(form->OnClick(kNextBtn), platform::OsError);
  EXPECT_EQ(form->Step(), WizardStep::kOptions);
  // The progress view had disabled Exit, so finding it enabled shows that the failed click gave it
  // back. Next and the options panel stay as the progress view left them.
  EXPECT_TRUE(view.IsEnabled(kExitBtn));
  EXPECT_FALSE(view.IsEnabled(kNextBtn));
  EXPECT_FALSE(view.IsVisible(kOptPanel));
  // The window still refuses the close box; Exit asks, and Yes ends setup.
  EXPECT_FALSE(form->OnCloseQuery());
  // The answer must be in place before the click, since the question is asked and acted on within
  // OnClick.
  boxes.answer = platform::kIdYes;
  form->OnClick(kExitBtn);
  // Exactly one box also shows that the error itself put up none on its way out of the click.
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0], NotCompletedQuestion(view.Handle(), lib::Language::kEnglish));
  EXPECT_TRUE(application.terminated);
}

// A form that notes every change of visibility and enabled state in the order it came.
class JournalingForm : public fakes::FakeForm {
 public:
  using FakeForm::FakeForm;
  // Each entry is the verb and the control's id, for example {"hide", kOptPanel}.
  std::vector<std::pair<std::string, int>> changes;
  int repaints = 0;
  // The change is noted and then passed on to FakeForm, so queries such as IsEnabled still give
  // the current state.
  void SetVisible(int id, bool visible) override {
    changes.emplace_back(visible ? "show" : "hide", id);
    FakeForm::SetVisible(id, visible);
  }
  void SetEnabled(int id, bool enabled) override {
    changes.emplace_back(enabled ? "enable" : "disable", id);
    FakeForm::SetEnabled(id, enabled);
  }
  void Repaint() override { ++repaints; }
};

// The view is tested on a bare form, without the wizard's own logic. The order of the members
// matters: form is built from spec and noEvents, and view from form and application, so each must
// be declared after what it uses.
class WindowViewTest : public ::testing::Test {
 protected:
  platform::gui::FormEvents noEvents;
  platform::gui::FormSpec spec = MainFormSpec(u"(c) K");
  JournalingForm form{spec, noEvents};
  fakes::FakeGuiApplication application;
  InstallationWindowView view{form, application};
};

// Whole vectors are compared, so an extra, missing or swapped change fails the test, even if the
// window would end up looking the same.
TEST_F(WindowViewTest, ProgressViewSwitchesInTheOrderTheUserSees) {
  view.ShowProgressView();
  EXPECT_EQ(form.changes, (std::vector<std::pair<std::string, int>>{{"hide", kOptPanel},
                                                                    {"hide", kNextLab},
                                                                    {"show", kWaitLab},
                                                                    {"disable", kNextBtn},
                                                                    {"disable", kExitBtn},
                                                                    {"show", kMainPBar},
                                                                    {"show", kFilePBar},
                                                                    {"show", kMainPBLab},
                                                                    {"show", kFilePBLab}}));
}

TEST_F(WindowViewTest, FinishViewLeavesOnlyExitEnabled) {
  view.ShowProgressView();
  // Drops the nine changes of the progress view, so that only those of the finish view are
  // compared below.
  form.changes.clear();
  view.ShowFinishView();
  EXPECT_EQ(form.changes, (std::vector<std::pair<std::string, int>>{{"hide", kMainPBLab},
                                                                    {"hide", kFilePBLab},
                                                                    {"hide", kMainPBar},
                                                                    {"hide", kFilePBar},
                                                                    {"hide", kWaitLab},
                                                                    {"show", kEndLab},
                                                                    {"show", kEndRunChk},
                                                                    {"enable", kExitBtn}}));
  // The finish view makes no change to Next; it is still disabled from the progress view, which is
  // why that has to run first here.
  EXPECT_FALSE(form.IsEnabled(kNextBtn));
}

TEST_F(WindowViewTest, BarsOwnerRepaintPumpAndEnd) {
  // Two different values, so that a mix-up of the bars would show.
  view.SetProgress(install::ProgressBar::kFile, 40);
  view.SetProgress(install::ProgressBar::kMain, 7);
  EXPECT_EQ(form.At(kFilePBar).progress, 40);
  EXPECT_EQ(form.At(kMainPBar).progress, 7);
  view.Repaint();
  EXPECT_EQ(form.repaints, 1);
  EXPECT_EQ(view.MessageOwner(), form.Handle());
  EXPECT_FALSE(application.terminated);
  view.RequestTermination();
  EXPECT_TRUE(application.terminated);
}

}  // namespace
}  // namespace kelvora::wizard
