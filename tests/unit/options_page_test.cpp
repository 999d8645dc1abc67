/*
 * Drives the wizard's options page from its entry to the hand-over of the folder to the
 * installation, and then the exit from the finish page. Tests prepare the fakes held by
 * OptionsPage (drives, folders, dialog answer, installation), bring the page up with Open, or with
 * Create and the clicks through the licence step, and act on it through OnClick and Type. Results
 * are read back from the fake view and from what the other fakes recorded. Whatever the page needs
 * on entry has to be set before the window is made. The path and message tables call their
 * functions directly, without a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf.h"
#include "wizard/install_folder.h"
#include "wizard/main_form.h"
#include "wizard/main_form_layout.h"
#include "wizard/wizard_messages.h"
#include "wizard_computer.h"

namespace kelvora::wizard {
namespace {

// Drives get their free space in bytes while the page shows whole megabytes, so 700 * kMegabyte
// appears on screen as 700.
constexpr std::int64_t kMegabyte = 1024 * 1024;

// Deriving from OptionsPage gives a TEST_F body the form and the fakes as its own members, new for
// every test. Tests that need a fresh window per table row build a local OptionsPage instead.
class OptionsPageTest : public ::testing::Test, public OptionsPage {};

// Uses Create and walks through the steps itself, because the field has to be seen both before and
// after the page is entered.
TEST_F(OptionsPageTest, OpensWithTheProposedFolderMeasuredAndEndedByABackslash) {
  fakes::FakeForm& view = Create();
  // Silent while the panel is hidden: no backslash yet.
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\Kelvora Dictionary");
  form->OnClick(kNextBtn);
  // The box is ticked before its click is delivered, so that the handler finds the new state.
  view.SetChecked(kLicCB, true);
  form->OnClick(kLicCB);
  // Drops the queries made so far, so that the count at the end covers only the entry to the page.
  disks.asked.clear();
  form->OnClick(kNextBtn);
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\Kelvora Dictionary\\");
  EXPECT_EQ(view.Text(kFreeAvailable), u"2048");
  EXPECT_EQ(view.Text(kFreeNeed), u"600");
  EXPECT_FALSE(view.IsVisible(kSpaceErrLab));
  EXPECT_TRUE(view.IsEnabled(kNextBtn));
  EXPECT_TRUE(view.IsChecked(kDeskSC));
  EXPECT_TRUE(view.IsChecked(kStartSC));
  // Once by step 2, once more for the text with its backslash.
  EXPECT_EQ(disks.asked, (std::vector<std::u16string>{u"C:\\", u"C:\\"}));
}

// /DIR, /NODESKTOPICON and /NOICONS in an interactive run: the window is made with them, and
// the options page applies its rules to the folder on entry as if the user had typed it.
TEST(OptionsPageFromTheCommandLine, TheChoicesFillTheFieldAndTheBoxes) {
  // Members left out of the choices keep their defaults, and a missing folder means the proposed
  // one. The box checks at the end compare with the same struct, so they hold for defaulted
  // members too.
  const struct {
    const char* name;
    OptionsChoices choices;
    std::u16string shownOnEntry;  // the field on the options page
    std::u16string freeAvailable;
    bool room;
  } cases[] = {
      {"a folder on a drive with room, both boxes cleared",
       {.folder = u"D:\\Apps\\Kelvora", .desktopShortcut = false, .programGroup = false},
       u"D:\\Apps\\Kelvora\\",
       u"700",
       true},
      {"a folder given with its backslash, lower-case drive",
       {.folder = u"d:\\Kelvora\\", .programGroup = false},
       u"d:\\Kelvora\\",
       u"700",
       true},
      {"a drive with too little room: the error label and Next off",
       {.folder = u"E:\\Kelvora"},
       u"E:\\Kelvora\\",
       u"100",
       false},
      {"a drive that is not there measures nothing",
       {.folder = u"Q:\\Kelvora", .desktopShortcut = false},
       u"Q:\\Kelvora\\",
       u"0",
       false},
      {"only the boxes: the proposed folder",
       {.desktopShortcut = false},
       u"C:\\Program Files\\Kelvora Dictionary\\",
       u"2048",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsPage t;
    // The choices go in before Create, which is where the form takes them; set later they would
    // not reach the first check of the field.
    t.choices = c.choices;
    // D: lies above the 610 MB limit and E: below it. Q: gets no entry at all, which the page
    // shows as 0.
    t.disks.freeBytes[u"D:\\"] = 700 * kMegabyte;
    t.disks.freeBytes[u"E:\\"] = 100 * kMegabyte;
    fakes::FakeForm& view = t.Create();
    // Silent while the panel is hidden: the folder as given, the Windows drive measured.
    EXPECT_EQ(view.Text(kSetupPath),
              c.choices.folder.value_or(u"C:\\Program Files\\Kelvora Dictionary"));
    EXPECT_EQ(view.Text(kFreeAvailable), u"2048");
    t.form->OnClick(kNextBtn);
    view.SetChecked(kLicCB, true);
    t.form->OnClick(kLicCB);
    t.form->OnClick(kNextBtn);
    // Stops here if the licence step held the form back, since the checks below only mean
    // something on the entered page.
    ASSERT_EQ(t.form->Step(), WizardStep::kOptions);
    EXPECT_EQ(view.Text(kSetupPath), c.shownOnEntry);
    EXPECT_EQ(view.Text(kFreeAvailable), c.freeAvailable);
    // The label and Next follow one rule in opposite directions: when the label shows, Next is
    // off.
    EXPECT_EQ(view.IsVisible(kSpaceErrLab), !c.room);
    EXPECT_EQ(view.IsEnabled(kNextBtn), c.room);
    EXPECT_EQ(view.IsChecked(kDeskSC), c.choices.desktopShortcut);
    EXPECT_EQ(view.IsChecked(kStartSC), c.choices.programGroup);
  }
}

// What the command line put on the page is only a proposal: the installation gets what the
// page shows when Next is pressed.
TEST(OptionsPageFromTheCommandLine, TheUserMayStillChangeThem) {
  OptionsPage t;
  t.choices = {.folder = u"D:\\Apps\\Kelvora", .desktopShortcut = false, .programGroup = false};
  t.disks.freeBytes[u"D:\\"] = 700 * kMegabyte;
  // The root has to exist before Apps and Kelvora can be made below it; without it the first
  // create would fail, as it does for Q: in FolderOutcomes.
  t.files.directories.insert(u"D:\\");
  fakes::FakeForm& view = t.Open();
  // Only the box's state changes and no click is sent for it, so the value in the request has to
  // come from the box as it stands at Next.
  view.SetChecked(kStartSC, true);
  t.form->OnClick(kNextBtn);
  ASSERT_EQ(t.installation.runs, 1);
  EXPECT_EQ(t.installation.request->installDir, u"D:\\Apps\\Kelvora\\");
  EXPECT_FALSE(t.installation.request->desktopShortcut);
  EXPECT_TRUE(t.installation.request->programGroup);
  // Nobody added this folder to the fake disk: pressing Next made it, together with its missing
  // parent D:\Apps.
  EXPECT_TRUE(t.files.DirectoryExists(u"D:\\Apps\\Kelvora"));
}

// Sets exactly 610 MB before Open, so the measurement made on entry, without any typing, must
// already refuse the drive.
TEST_F(OptionsPageTest, TooLittleSpaceOnEntryKeepsNextOff) {
  disks.freeBytes[u"C:\\"] = 610 * kMegabyte;
  fakes::FakeForm& view = Open();
  EXPECT_TRUE(view.IsVisible(kSpaceErrLab));
  EXPECT_FALSE(view.IsEnabled(kNextBtn));
}

// The page shows a need of 600, yet 610 is refused and 611 accepted: free space must be greater
// than 610 MB. The order of the rows matters too, as the last one has to switch Next back on after
// two refusals.
TEST_F(OptionsPageTest, FreeSpaceRuleAtItsBoundary) {
  const struct {
    std::int64_t freeMegabytes;
    bool room;
  } cases[] = {{611, true}, {610, false}, {0, false}, {5000, true}};
  fakes::FakeForm& view = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeMegabytes);
    // Set before Type, because the text change is what triggers the measurement. The same path is
    // typed on every pass, so the new figure can only come from asking the drive again.
    disks.freeBytes[u"D:\\"] = c.freeMegabytes * kMegabyte;
    Type(view, u"D:\\Apps\\Kelvora\\");
    EXPECT_EQ(view.Text(kFreeAvailable), platform::Utf8ToUtf16(std::to_string(c.freeMegabytes)));
    EXPECT_EQ(view.IsVisible(kSpaceErrLab), !c.room);
    EXPECT_EQ(view.IsEnabled(kNextBtn), c.room);
  }
}

TEST_F(OptionsPageTest, TheFieldsFirstCharacterNamesTheDrive) {
  const struct {
    std::u16string typed;
    std::u16string measured;  // drive root asked about; empty: no drive at all
    std::u16string freeText;
  } cases[] = {
      {u"d:\\Apps\\", u"D:\\", u"700"},
      {u"D:\\Apps\\", u"D:\\", u"700"},
      {u"\\\\server\\share\\", u"", u"0"},  // a backslash names no drive
      {u"5:\\x\\", u"", u"0"},
  };
  fakes::FakeForm& view = Open();
  disks.freeBytes[u"D:\\"] = 700 * kMegabyte;
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.typed));
    // The queries of the entry and of the previous row must not be counted with this one.
    disks.asked.clear();
    Type(view, c.typed);
    EXPECT_EQ(view.Text(kFreeAvailable), c.freeText);
    if (c.measured.empty()) {
      // With no drive the figure is 0, which fails the 610 MB rule just like a full disk.
      EXPECT_TRUE(view.IsVisible(kSpaceErrLab));
      EXPECT_FALSE(view.IsEnabled(kNextBtn));
    } else {
      // One query is enough here because the typed text already ends in a backslash; on entry the
      // added backslash changes the text and causes a second one.
      EXPECT_EQ(disks.asked, std::vector<std::u16string>{c.measured});
    }
  }
}

// These texts have at most one character left after trimming. The page then leaves the text, the
// last figure and the state of Next as they were, so a user who is clearing the field sees no
// error.
TEST_F(OptionsPageTest, ShortTextsChangeNothing) {
  fakes::FakeForm& view = Open();
  // With 1 MB on D:, measuring the lone D by mistake would show up as a changed figure, a visible
  // label and Next off.
  disks.freeBytes[u"D:\\"] = 1 * kMegabyte;
  for (const std::u16string typed : {u"D", u"  D \t", u"", u"   "}) {
    Type(view, typed);
    EXPECT_EQ(view.Text(kSetupPath), typed);
    EXPECT_EQ(view.Text(kFreeAvailable), u"2048");
    EXPECT_TRUE(view.IsEnabled(kNextBtn));
    EXPECT_FALSE(view.IsVisible(kSpaceErrLab));
  }
}

TEST_F(OptionsPageTest, TypingKeepsTheTrailingBackslashAndTheCaretBeforeIt) {
  fakes::FakeForm& view = Open();
  Type(view, u"C:\\Program Files\\K");
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\K\\");
  // C:\Program Files\K has 18 characters, so the caret stands between the K and the added
  // backslash, and the next letter typed continues the folder name.
  EXPECT_EQ(view.CaretPosition(kSetupPath), 18);
  Type(view, u"C:\\Program Files\\Ke\\");  // the backslash is there: nothing is added
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\Ke\\");
  Type(view, u" C:\\x ");  // trimmed only to count, never changed
  EXPECT_EQ(view.Text(kSetupPath), u" C:\\x \\");
}

TEST_F(OptionsPageTest, FolderDialogAppendsTheProductName) {
  const struct {
    std::optional<std::u16string> chosen;
    std::u16string field;
  } cases[] = {
      {u"D:\\", u"D:\\Kelvora Dictionary\\"},
      {u"D:\\Apps", u"D:\\Apps\\Kelvora Dictionary\\"},
      {std::nullopt, u"C:\\Program Files\\Kelvora Dictionary\\"},  // cancelled
  };
  for (const auto& c : cases) {
    OptionsPage t;
    // Differs from the 2048 shown for C:, so a figure of 5000 proves that the chosen folder's
    // drive was measured.
    t.disks.freeBytes[u"D:\\"] = 5000 * kMegabyte;
    fakes::FakeForm& view = t.Open();
    t.folderDialog.answer = c.chosen;
    t.form->OnClick(kBrowseBtn);
    EXPECT_EQ(view.Text(kSetupPath), c.field);
    ASSERT_EQ(t.folderDialog.requests.size(), 1U);
    const platform::FolderDialogRequest& request = t.folderDialog.requests[0];
    EXPECT_EQ(request.title, u"Select Folder");
    EXPECT_EQ(request.flags, 0x1U | 0x40U | 0x200U);
    // The dialog is owned by the wizard's window, which keeps it in front of that window.
    EXPECT_EQ(request.owner, view.Handle());
    if (c.chosen) EXPECT_EQ(view.Text(kFreeAvailable), u"5000");
  }
}

TEST(InstallFolderPath, DirectoryPathOfTheField) {
  const struct {
    std::u16string field;
    std::u16string directory;
  } cases[] = {
      {u"C:\\", u"C:\\"},
      {u"C:\\Program Files\\Kelvora Dictionary\\", u"C:\\Program Files\\Kelvora Dictionary"},
      {u"D:\\A\\B\\C\\", u"D:\\A\\B\\C"},
      {u"\\\\server\\share\\", u"\\\\server\\share"},
      {u"C:\\A\\\\", u"C:\\A\\\\"},
      {u"C:", u"C:"},
      {u"\\", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryPathOf(c.field), c.directory);
}

// Next on the options page with the folder in various states.
TEST(OptionsPageNext, FolderOutcomes) {
  // kNotEmpty stands for an existing folder that could not be removed, kNotCreated for a folder,
  // or one of its parents, that could not be made. The two lead to different messages.
  enum class Outcome { kHandedOver, kNotEmpty, kNotCreated };
  const struct {
    const char* name;
    std::u16string field;
    std::vector<std::u16string> folders;  // upper-cased, besides C:\ and C:\PROGRAM FILES
    std::vector<std::u16string> fileNames;
    Outcome outcome;
    // Compared as a whole, so the order counts: an existing folder is removed before it is
    // created, parents come before children, and nothing follows the first failure.
    std::vector<std::string> folderCalls;
  } cases[] = {
      {"missing folder",
       u"C:\\Program Files\\Kelvora\\",
       {},
       {},
       Outcome::kHandedOver,
       {"create C:\\Program Files\\Kelvora"}},
      {"existing empty folder is made again",
       u"C:\\Program Files\\Kelvora\\",
       {u"C:\\PROGRAM FILES\\KELVORA\\"},
       {},
       Outcome::kHandedOver,
       {"remove C:\\Program Files\\Kelvora", "create C:\\Program Files\\Kelvora"}},
      {"several missing levels, from the top down",
       u"C:\\A\\B\\C\\",
       {},
       {},
       Outcome::kHandedOver,
       {"create C:\\A", "create C:\\A\\B", "create C:\\A\\B\\C"}},
      {"folder holding a file",
       u"C:\\Program Files\\Kelvora\\",
       {u"C:\\PROGRAM FILES\\KELVORA\\"},
       {u"C:\\PROGRAM FILES\\KELVORA\\OLD.TXT"},
       Outcome::kNotEmpty,
       {"remove C:\\Program Files\\Kelvora"}},
      {"drive root", u"C:\\", {}, {}, Outcome::kNotEmpty, {"remove C:\\"}},
      {"missing drive", u"Q:\\Kelvora\\", {}, {}, Outcome::kNotCreated, {"create Q:\\Kelvora"}},
      {"parent taken by a file",
       u"C:\\Taken\\Kelvora\\",
       {},
       {u"C:\\TAKEN"},
       Outcome::kNotCreated,
       {"create C:\\Taken"}},
      {"empty field", u"", {}, {}, Outcome::kNotCreated, {}},
      {"relative name", u"Kelvora", {}, {}, Outcome::kNotCreated, {}},
      {"relative name of one letter", u"K", {}, {}, Outcome::kNotCreated, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsPage t;
    for (const auto& folder : c.folders) t.files.directories.insert(folder);
    for (const auto& file : c.fileNames) t.files.Add(file);
    fakes::FakeForm& view = t.Open();
    t.Type(view, c.field);
    // Taken after typing, because the field itself may have switched Next off, as a folder on Q:
    // does.
    const bool nextWasOn = view.IsEnabled(kNextBtn);
    // Leaves only the folder calls that the press of Next makes.
    t.files.folderCalls.clear();
    // Clears the focus so that finding it on the path field later proves that the form put it
    // there.
    view.focused = 0;
    // The click goes straight to the form, so rows whose Next is off still reach the folder
    // handling.
    t.form->OnClick(kNextBtn);

    EXPECT_EQ(t.files.folderCalls, c.folderCalls);
    // The step stays the same even after a hand-over, because this fake installation shows no
    // progress or finish view; those calls are what move the form on.
    EXPECT_EQ(t.form->Step(), WizardStep::kOptions);
    EXPECT_TRUE(view.IsVisible(kOptPanel));
    // Next and the free space change only when step 3 itself adds the backslash.
    if (c.field.ends_with(u'\\')) EXPECT_EQ(view.IsEnabled(kNextBtn), nextWasOn);
    switch (c.outcome) {
      case Outcome::kHandedOver:
        EXPECT_EQ(t.installation.runs, 1);
        // The installation receives the field with its trailing backslash, while the folder calls
        // above use the path without it.
        EXPECT_EQ(t.installation.installDir, c.field);
        EXPECT_TRUE(t.files.DirectoryExists(DirectoryPathOf(c.field)));
        EXPECT_TRUE(t.boxes.shown.empty());
        break;
      case Outcome::kNotEmpty:
      case Outcome::kNotCreated: {
        EXPECT_EQ(t.installation.runs, 0);
        const auto expected = c.outcome == Outcome::kNotEmpty
                                  ? FolderNotEmptyMessage(view.Handle(), lib::Language::kEnglish)
                                  : FolderNotCreatedMessage(view.Handle(), lib::Language::kEnglish);
        // Ends the test if no box was shown, before the next line reads the first element.
        ASSERT_EQ(t.boxes.shown.size(), 1U);
        EXPECT_EQ(t.boxes.shown[0], expected);
        // After the message the path is focused and fully selected, so the user can type a new one
        // over it.
        EXPECT_EQ(view.focused, kSetupPath);
        EXPECT_EQ(view.selectedAll, kSetupPath);
        break;
      }
    }
  }
}

TEST_F(OptionsPageTest, NextPressedWhileTheInstallationRunsDoesNothing) {
  // The installation pumps messages; a user's press of Next arrives meanwhile.
  installation.work = [this](install::InstallationView& /*view*/,
                             std::unique_ptr<install::InstalledFiles>& /*list*/) {
    // If this inner press were let through, it would start another run, whose work would press
    // Next again, without end.
    form->OnClick(kNextBtn);
    return install::InstallationOutcome::kStopped;
  };
  Open();
  form->OnClick(kNextBtn);
  EXPECT_EQ(installation.runs, 1);
  // Once it has returned, Next works again.
  installation.work = nullptr;
  // The work is empty by now, so this run presses nothing itself and the count goes from 1 to
  // exactly 2.
  form->OnClick(kNextBtn);
  EXPECT_EQ(installation.runs, 2);
}

TEST(WizardMessages, FolderMessagesInBothLanguages) {
  namespace mb = platform::mb;
  // The owner 3 is an arbitrary handle that must come back unchanged. Persian boxes carry two more
  // flags than the English ones, for right alignment and right-to-left reading.
  const struct {
    platform::MessageBoxRequest request;
    std::u16string text;
    std::u16string caption;
    std::uint32_t flags;
    std::uint16_t language;
  } cases[] = {
      {FolderNotEmptyMessage(3, lib::Language::kEnglish),
       u"Error deleting the specified folder because it is not empty. Please change the "
       u"installation path.",
       u"Error", mb::kOk | mb::kIconError, 1033},
      {FolderNotCreatedMessage(3, lib::Language::kEnglish),
       u"Error creating the specified folder. Please change the installation path.", u"Error",
       mb::kOk | mb::kIconError, 1033},
      {FolderNotEmptyMessage(3, lib::Language::kPersian),
       u"\u067E\u0648\u0634\u0647 \u0627\u0646\u062A\u062E\u0627\u0628 \u0634\u062F\u0647 "
       u"\u062E\u0627\u0644\u064A \u0646\u064A\u0633\u062A. \u0644\u0637\u0641\u0627\u064B "
       u"\u064A\u0643 \u0645\u0633\u064A\u0631 \u062F\u064A\u06AF\u0631 "
       u"\u0627\u0646\u062A\u062E\u0627\u0628 \u0643\u0646\u064A\u062F.",
       u"\u062E\u0637\u0627", mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading, 41},
      {FolderNotCreatedMessage(3, lib::Language::kPersian),
       u"\u0627\u0645\u0643\u0627\u0646 \u0627\u064A\u062C\u0627\u062F \u067E\u0648\u0634\u0647 "
       u"\u062A\u0639\u064A\u064A\u0646 \u0634\u062F\u0647 \u0646\u064A\u0633\u062A. "
       u"\u0644\u0637\u0641\u0627\u064B \u0645\u0633\u064A\u0631 "
       u"\u062F\u064A\u06AF\u0631\u064A \u0627\u0646\u062A\u062E\u0627\u0628 "
       u"\u0643\u0646\u064A\u062F.",
       u"\u062E\u0637\u0627", mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading, 41},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.request.text, c.text);
    EXPECT_EQ(c.request.caption, c.caption);
    EXPECT_EQ(c.request.flags, c.flags);
    // Compared as an optional, so a request that leaves its language unset fails as well.
    EXPECT_EQ(c.request.languageId, std::optional<std::uint16_t>(c.language));
    EXPECT_EQ(c.request.owner, 3U);
  }
}

// Exit on the finish page, which the installation leaves as its last action.
TEST(FinishPageExit, StartsTheProductFromItsFolder) {
  // The product starts only if its box is ticked and its folder still exists. The wizard ends in
  // all three rows, and a start that is skipped shows no message.
  const struct {
    const char* name;
    bool runProduct;
    bool folderGone;
    bool started;
  } cases[] = {
      {"product ticked", true, false, true},
      {"product not ticked", false, false, false},
      {"folder removed meanwhile", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsPage t;
    // Runs inside the press of Next below and captures by reference, which holds because t and c
    // outlive that call.
    t.installation.work = [&](install::InstallationView& view,
                              std::unique_ptr<install::InstalledFiles>& /*list*/) {
      view.ShowProgressView();
      view.ShowFinishView();
      // Ticked once the finish view is up and before the run returns, so the choice is in place
      // when Exit reads it.
      t.form->View().SetChecked(kEndRunChk, c.runProduct);
      return install::InstallationOutcome::kFinished;
    };
    fakes::FakeForm& view = t.Open();
    t.Type(view, u"C:\\Program Files\\Kelvora\\");
    t.form->OnClick(kNextBtn);
    ASSERT_EQ(t.form->Step(), WizardStep::kFinished);
    // The fake disk keeps folder names in upper case with a trailing backslash, so the erased key
    // has to be spelled that way.
    if (c.folderGone) t.files.directories.erase(u"C:\\PROGRAM FILES\\KELVORA\\");

    t.form->OnClick(kNextBtn);  // Next has no step 4
    t.form->OnClick(kExitBtn);
    EXPECT_TRUE(t.boxes.shown.empty());
    // Expected in all three rows, including those that start nothing.
    EXPECT_EQ(t.files.currentDirectory, u"C:\\Program Files\\Kelvora\\");
    EXPECT_TRUE(t.application.terminated);
    // The window is hidden only when the product was started; otherwise it is still shown when the
    // application terminates.
    EXPECT_EQ(view.shown, !c.started);
    if (c.started) {
      // The command is quoted because the path contains a space.
      EXPECT_EQ(t.launcher.started,
                std::vector<std::u16string>{u"\"C:\\Program Files\\Kelvora\\Kelvora.exe\""});
    } else {
      EXPECT_TRUE(t.launcher.started.empty());
    }
  }
}

}  // namespace
}  // namespace kelvora::wizard
