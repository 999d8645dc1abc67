/*
 * Drives the setup wizard's main window through its welcome, licence and options pages against a
 * simulated computer. Create builds the window and returns the fake form; the tests then report
 * clicks through OnClick and read back the visibility, enabled state and texts of controls, the
 * current step and the message boxes shown. Settings such as language, account rights, registry
 * contents and disk space have to be in place before Create, because the window takes them in
 * while it is built. Further tests check the tables of texts and positions and the message
 * requests without creating a window.
 */
#include "wizard/main_form.h"

#include <gtest/gtest.h>

#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"
#include "wizard/wizard_messages.h"
#include "wizard_computer.h"

namespace kelvora::wizard {
namespace {

// The fixture is itself a simulated computer, so a test with one case uses its members directly.
// Tests that loop over cases build a separate WizardComputer for each, which keeps registry keys,
// message boxes and steps of one case out of the next.
class MainFormTest : public ::testing::Test, public WizardComputer {};

TEST_F(MainFormTest, EveryLanguageTextGoesToItsControl) {
  for (const lib::Language language : {lib::Language::kPersian, lib::Language::kEnglish}) {
    WizardComputer t;
    t.state.SetupLang = language;
    const fakes::FakeForm& view = t.Create();
    const bool persian = language == lib::Language::kPersian;
    for (const LanguageText& text : LanguageTexts()) {
      EXPECT_EQ(view.Text(text.controlId), persian ? text.persian : text.english)
          << "control " << text.controlId;
    }
    EXPECT_EQ(view.Text(kSponsorLab),
              persian ? u"حمایت شده توسط www.k.example" : u"Supported by www.k.example");
    // Texts that do not follow the language.
    EXPECT_EQ(view.Text(kFreeUnitLab), u"(Mb.)");
    EXPECT_EQ(view.Text(kNeedUnitLab), u"(Mb.)");
    EXPECT_EQ(view.Text(kFooterLab), u"(c) K");
    EXPECT_EQ(view.Spec().caption, u"Kelvora Dictionary Setup");
    EXPECT_TRUE(view.shown);
  }
}

// The Arabic and Persian forms of these two letters look much alike on screen, so a swapped code
// point is easily missed by eye. The loop only forbids the wrong pair: a text with none of the
// four letters passes.
TEST(MainFormTexts, PersianLettersKeepTheirCodePoints) {
  // The licence texts use the Persian yeh and keheh; every other Persian text the Arabic
  // yeh and kaf.
  for (const LanguageText& text : LanguageTexts()) {
    const std::u16string persian = text.persian;
    const bool licence = text.controlId == kLicCB || text.controlId == kLicLab;
    for (const char16_t c : persian) {
      if (licence) {
        EXPECT_NE(c, u'\u064A') << "control " << text.controlId;
        EXPECT_NE(c, u'\u0643') << "control " << text.controlId;
      } else {
        EXPECT_NE(c, u'\u06CC') << "control " << text.controlId;
        EXPECT_NE(c, u'\u06A9') << "control " << text.controlId;
      }
    }
  }
  const auto& texts = LanguageTexts();
  // These checks go by index, so inserting or reordering rows of the table breaks them even when
  // every text is right.
  EXPECT_EQ(texts[6].controlId, kNextBtn);
  EXPECT_EQ(std::u16string(texts[6].persian), u"< \u0627\u062F\u0627\u0645\u0647");
  // The Latin words come first in the stored string: "Desktop " takes 8 units including its space,
  // and "All programs " takes 13.
  EXPECT_EQ(std::u16string(texts[11].persian).substr(0, 8), u"Desktop ");
  EXPECT_EQ(std::u16string(texts[13].persian).substr(0, 13), u"All programs ");
}

TEST_F(MainFormTest, LicenceControlsReadRightToLeftOnlyInPersian) {
  for (const lib::Language language : {lib::Language::kPersian, lib::Language::kEnglish}) {
    WizardComputer t;
    t.state.SetupLang = language;
    const fakes::FakeForm& view = t.Create();
    const bool persian = language == lib::Language::kPersian;
    for (const int id : {kLicMem, kLicCB, kLicLab}) EXPECT_EQ(view.At(id).rtl, persian);
    // A sample of other controls, among them the path box and a button, which stay left to right
    // even when the texts are Persian.
    for (const int id : {kWelcomeLab, kNextBtn, kDeskSC, kSetupPath, kFreeUnitLab}) {
      EXPECT_FALSE(view.At(id).rtl);
    }
  }
}

TEST_F(MainFormTest, LicenceTextComesFromTheFileOfTheLanguage) {
  // The language is not set here: a fresh computer starts in English, which other tests that leave
  // it alone also count on.
  EXPECT_EQ(Create().At(kLicMem).lines, (std::vector<std::u16string>{u"Terms", u"Line two"}));
  WizardComputer persian;
  persian.state.SetupLang = lib::Language::kPersian;
  EXPECT_EQ(persian.Create().At(kLicMem).lines,
            (std::vector<std::u16string>{u"\u0646", u"\u062F"}));
}

TEST_F(MainFormTest, UnreadableLicenceStillCreatesTheWholeWindow) {
  // Has to come before Create, which reads the licence. The folder and the list of installed files
  // checked below show that creation carries on after the failed read.
  textFiles.files.clear();
  const fakes::FakeForm& view = Create();
  EXPECT_TRUE(view.At(kLicMem).lines.empty());
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\Kelvora Dictionary");
  ASSERT_NE(form->InstalledFiles(), nullptr);
}

// The welcome page: what shows and what is enabled, for an administrator and for a limited
// account.
TEST_F(MainFormTest, WelcomePageTable) {
  struct Row {
    int id;
    bool adminVisible, limitedVisible;
  };
  const Row rows[] = {
      {kWelcomeLab, true, true},  {kEmblemImg, true, true},   {kFooterLab, true, true},
      {kNextBtn, true, true},     {kExitBtn, true, true},     {kNextLab, true, false},
      {kLimitLab, false, true},   {kEndLab, false, true},     {kLicLab, false, false},
      {kLicMem, false, false},    {kLicCB, false, false},     {kSponsorLab, false, false},
      {kOptPanel, false, false},  {kWaitLab, false, false},   {kFilePBar, false, false},
      {kMainPBar, false, false},  {kMainPBLab, false, false}, {kFilePBLab, false, false},
      {kEndRunChk, false, false},
  };
  for (const bool administrator : {true, false}) {
    SCOPED_TRACE(administrator ? "administrator" : "limited account");
    WizardComputer t;
    t.security.administrator = administrator;
    const fakes::FakeForm& view = t.Create();
    for (const Row& row : rows) {
      EXPECT_EQ(view.IsVisible(row.id), administrator ? row.adminVisible : row.limitedVisible)
          << "control " << row.id;
    }
    // Next is visible to both accounts, so for a limited one it is the disabled state alone that
    // blocks the way to the licence page.
    EXPECT_EQ(view.IsEnabled(kNextBtn), administrator);
    EXPECT_TRUE(view.IsEnabled(kExitBtn));
    EXPECT_FALSE(view.IsEnabled(kFooterLab));  // the footer is drawn greyed
    // The box is still hidden on this page, but its tick is already set when the window is
    // created.
    EXPECT_TRUE(view.IsChecked(kEndRunChk));
    EXPECT_FALSE(view.IsChecked(kLicCB));
    EXPECT_EQ(t.form->Step(), WizardStep::kWelcome);
  }
}

TEST_F(MainFormTest, ProposedFolderAndFreeSpaceOfTheWindowsDrive) {
  const fakes::FakeForm& view = Create();
  EXPECT_EQ(view.Text(kSetupPath), u"C:\\Program Files\\Kelvora Dictionary");
  // The drive reported as a lower-case c is asked about as C:\.
  EXPECT_EQ(disks.asked, std::vector<std::u16string>{u"C:\\"});
  EXPECT_EQ(view.Text(kFreeAvailable), u"2048");
  ASSERT_NE(form->InstalledFiles(), nullptr);
  EXPECT_EQ(form->InstalledFiles()->Count(), 0U);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainFormTest, TheWindowRefusesToClose) {
  Create();
  // Closing the window is refused outright. The way out is the Exit button, which ends the
  // application itself after its question.
  EXPECT_FALSE(form->OnCloseQuery());
}

TEST(MainFormLayout, PlacesOfTheWindowAndItsControls) {
  namespace gui = platform::gui;
  const gui::FormSpec spec = MainFormSpec(u"footer");
  EXPECT_EQ(spec.clientWidth, 600);
  EXPECT_EQ(spec.clientHeight, 400);
  EXPECT_EQ(spec.border, gui::Border::kDialogNoIcons);
  EXPECT_TRUE(spec.snapToScreenEdges);
  EXPECT_EQ(spec.color, gui::colors::kWindow);
  EXPECT_EQ(spec.font, (gui::Font{-11, false, gui::Charset::kArabic}));
  // Rectangles are left, top, width and height: Exit starts at 438 and is 75 wide, so it ends at
  // 513, 5 short of Next at 518. Parent 0 is the window itself.
  const struct {
    int id;
    gui::Rect rect;
    int parent;
  } places[] = {
      {kBkgPanel, {0, 0, 600, 400}, 0},
      {kWelcomeLab, {3, 10, 594, 13}, kBkgPanel},
      {kFooterLab, {3, 384, 594, 13}, kBkgPanel},
      {kNextLab, {3, 335, 594, 13}, kBkgPanel},
      {kLimitLab, {20, 48, 560, 26}, kBkgPanel},
      {kEndLab, {240, 368, 121, 13}, kBkgPanel},
      {kWaitLab, {3, 358, 594, 13}, kBkgPanel},
      {kMainPBLab, {25, 201, 98, 13}, kBkgPanel},
      {kFilePBLab, {25, 143, 133, 13}, kBkgPanel},
      {kEmblemImg, {222, 156, 156, 200}, kBkgPanel},
      {kLicLab, {100, 56, 400, 13}, kBkgPanel},
      {kSponsorLab, {3, 352, 100, 26}, kBkgPanel},
      {kExitBtn, {438, 368, 75, 25}, kBkgPanel},
      {kNextBtn, {518, 368, 75, 25}, kBkgPanel},
      {kFilePBar, {25, 160, 550, 25}, kBkgPanel},
      {kMainPBar, {25, 218, 550, 25}, kBkgPanel},
      {kEndRunChk, {241, 256, 117, 20}, kBkgPanel},
      {kLicMem, {100, 75, 400, 250}, kBkgPanel},
      {kLicCB, {100, 328, 400, 20}, kBkgPanel},
      {kOptPanel, {25, 93, 550, 215}, 0},
      {kPathLab, {34, 22, 78, 13}, kOptPanel},
      {kSetupPath, {34, 43, 403, 19}, kOptPanel},
      {kBrowseBtn, {440, 40, 75, 25}, kOptPanel},
      {kFSpaceLab, {34, 74, 102, 13}, kOptPanel},
      {kFreeAvailable, {141, 74, 50, 13}, kOptPanel},
      {kFreeUnitLab, {183, 74, 26, 13}, kOptPanel},
      {kRSpaceLab, {34, 95, 101, 13}, kOptPanel},
      {kFreeNeed, {141, 95, 35, 13}, kOptPanel},
      {kNeedUnitLab, {183, 95, 26, 13}, kOptPanel},
      {kOptionsBevel, {34, 126, 481, 5}, kOptPanel},
      {kSpaceErrLab, {256, 76, 255, 26}, kOptPanel},
      {kDeskSC, {34, 144, 180, 17}, kOptPanel},
      {kStartSC, {34, 174, 180, 17}, kOptPanel},
  };
  // Fatal on purpose: with more controls than rows, the loop below would read past the end of
  // places.
  ASSERT_EQ(spec.controls.size(), std::size(places));
  for (std::size_t i = 0; i < spec.controls.size(); ++i) {
    const auto& control = spec.controls[i];
    EXPECT_EQ(control.id, places[i].id) << "creation order at " << i;
    EXPECT_EQ(control.rect, places[i].rect) << "control " << control.id;
    EXPECT_EQ(control.parentId, places[i].parent) << "control " << control.id;
  }
}

TEST(MainFormLayout, DefaultAndCancelButtonsAndTabOrder) {
  const auto spec = MainFormSpec(u"");
  // Takes for granted that the id is in the spec, since the result of the search is dereferenced
  // unchecked.
  auto find = [&](int id) {
    return *std::find_if(spec.controls.begin(), spec.controls.end(),
                         [id](const auto& c) { return c.id == id; });
  };
  EXPECT_TRUE(find(kNextBtn).defaultButton);
  EXPECT_TRUE(find(kExitBtn).cancelButton);
  // Tab order is counted separately within each parent, so repeated numbers do not clash: Next and
  // the path box are both 0, one on the background panel and the other on the options panel.
  const std::pair<int, int> tabs[] = {{kNextBtn, 0},  {kExitBtn, 1},   {kFilePBar, 2},
                                      {kMainPBar, 3}, {kEndRunChk, 4}, {kLicMem, 5},
                                      {kLicCB, 6},    {kSetupPath, 0}, {kDeskSC, 1},
                                      {kStartSC, 2},  {kBrowseBtn, 3}, {kOptPanel, 2}};
  for (const auto& [id, order] : tabs) EXPECT_EQ(find(id).tabOrder, order) << "control " << id;
}

// The product's uninstall entry and what Next on the welcome page makes of it.
TEST_F(MainFormTest, PreviousInstallationCases) {
  const std::u16string key =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora Dictionary";
  // The registered folder decides whether there is a message, and the executable decides whether
  // the wizard may go on. A folder without the executable gives the message but still leads to the
  // licence page; with it the wizard stays on the welcome page.
  const struct {
    const char* name;
    bool keyExists;
    std::u16string uninstallString;
    bool folderExists;
    bool exeExists;
    bool message;
    WizardStep stepAfter;
  } cases[] = {
      {"no uninstall entry", false, u"", false, false, false, WizardStep::kLicence},
      {"entry without UninstallString", true, u"", false, false, false, WizardStep::kLicence},
      {"registered folder missing", true, u"D:\\Old\\UnInst.exe", false, false, false,
       WizardStep::kLicence},
      {"folder without the executable", true, u"D:\\Old\\UnInst.exe", true, false, true,
       WizardStep::kLicence},
      {"folder with the executable", true, u"D:\\Old\\UnInst.exe", true, true, true,
       WizardStep::kWelcome},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardComputer t;
    t.state.LinkExe = u"Kelvora.exe";
    // Creates the key without values, which keeps "entry without UninstallString" apart from a
    // missing entry.
    if (c.keyExists) t.registry.keys[key] = {};
    if (!c.uninstallString.empty()) t.registry.keys[key][u"UninstallString"] = c.uninstallString;
    // The folder comes from the uninstall string: "D:\Old\UnInst.exe" gives "D:\Old\". The fake
    // holds directories in upper case with the closing backslash, so the entry has to be written
    // that way.
    if (c.folderExists) t.files.directories.insert(u"D:\\OLD\\");
    if (c.exeExists) t.files.Add(u"D:\\Old\\Kelvora.exe");
    fakes::FakeForm& view = t.Create();
    t.form->OnClick(kNextBtn);
    ASSERT_EQ(t.boxes.shown.size(), c.message ? 1U : 0U);
    if (c.message) {
      EXPECT_EQ(t.boxes.shown[0].text, u"You have already installed this product.");
      EXPECT_EQ(t.boxes.shown[0].owner, view.Handle());
    }
    EXPECT_EQ(t.form->Step(), c.stepAfter);
    EXPECT_EQ(view.IsVisible(kEmblemImg), c.stepAfter == WizardStep::kWelcome);
    EXPECT_EQ(view.IsVisible(kLicMem), c.stepAfter == WizardStep::kLicence);
  }
}

// On 64-bit Windows each width of setup registers the product in its own view of the
// registry; setup of either width finds it in both, and one message tells of it.
TEST_F(MainFormTest, PreviousInstallationInEitherViewOf64BitWindows) {
  using platform::RegistryView;
  const std::u16string key =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora Dictionary";
  const struct {
    const char* name;
    RegistryView own;
    bool inOwnView;
    bool inOtherView;
  } cases[] = {
      {"32-bit setup, installed by the 64-bit one", RegistryView::k32Bit, false, true},
      {"64-bit setup, installed by the 32-bit one", RegistryView::k64Bit, false, true},
      {"64-bit setup, installed by itself", RegistryView::k64Bit, true, false},
      {"32-bit setup, installed by both side by side", RegistryView::k32Bit, true, true},
      {"64-bit setup, installed by neither", RegistryView::k64Bit, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardComputer t;
    t.state.LinkExe = u"Kelvora.exe";
    t.registry.ownView = c.own;
    fakes::FakeRegistry& other = t.registry.OtherView();
    // Each installation in the program files folder of its own width.
    const auto install = [&](fakes::FakeRegistry& view, const std::u16string& folder) {
      view.keys[key][u"UninstallString"] = folder + u"UnInst.exe";
      t.files.directories.insert(lib::AsciiUpper(folder));
      t.files.Add(folder + u"Kelvora.exe");
    };
    if (c.inOwnView) install(t.registry, u"C:\\Own\\Kelvora Dictionary\\");
    if (c.inOtherView) install(other, u"C:\\Other\\Kelvora Dictionary\\");
    t.Create();
    t.form->OnClick(kNextBtn);
    const bool installed = c.inOwnView || c.inOtherView;
    // With installations in both views each would justify a message on its own, yet only one box
    // may appear.
    ASSERT_EQ(t.boxes.shown.size(), installed ? 1U : 0U);
    if (installed) EXPECT_EQ(t.boxes.shown[0].text, u"You have already installed this product.");
    EXPECT_EQ(t.form->Step(), installed ? WizardStep::kWelcome : WizardStep::kLicence);
    // Counts the keys still open in both views, so each key opened during the search must also be
    // closed, whether or not something was found.
    EXPECT_EQ(t.registry.openKeys + other.openKeys, 0);
  }
}

TEST_F(MainFormTest, AlreadyInstalledMessageInBothLanguages) {
  const platform::MessageBoxRequest english = AlreadyInstalledMessage(7, lib::Language::kEnglish);
  EXPECT_EQ(english.caption, u"Error");
  EXPECT_EQ(english.flags, platform::mb::kOk | platform::mb::kIconError);
  EXPECT_EQ(english.languageId, std::optional<std::uint16_t>(1033));
  const platform::MessageBoxRequest persian = AlreadyInstalledMessage(7, lib::Language::kPersian);
  // Written with the Persian yeh (U+06CC) and keheh (U+06A9), unlike the question asked on Exit,
  // which has the Arabic yeh. The two messages cannot share one rule for these letters.
  EXPECT_EQ(persian.text,
            u"\u0634\u0645\u0627 \u0627\u06CC\u0646 \u0628\u0631\u0646\u0627\u0645\u0647 "
            u"\u0631\u0627 \u0642\u0628\u0644\u0627\u064B \u0646\u0635\u0628 "
            u"\u06A9\u0631\u062F\u0647 \u0627\u06CC\u062F.");
  EXPECT_EQ(persian.caption, u"\u062E\u0637\u0627");
  // Persian adds right alignment and right-to-left reading to the flags of the English box; button
  // and icon stay the same.
  EXPECT_EQ(persian.flags, platform::mb::kOk | platform::mb::kIconError | platform::mb::kRight |
                               platform::mb::kRtlReading);
  EXPECT_EQ(persian.languageId, std::optional<std::uint16_t>(41));
  EXPECT_EQ(persian.owner, 7U);
}

TEST_F(MainFormTest, LicencePageNextFollowsTheBox) {
  fakes::FakeForm& view = Create();
  form->OnClick(kNextBtn);
  ASSERT_EQ(form->Step(), WizardStep::kLicence);
  EXPECT_FALSE(view.IsEnabled(kNextBtn));
  EXPECT_FALSE(view.IsChecked(kLicCB));
  // Ticks, unticks and ticks again, because Next has to follow the box both ways and not just be
  // enabled once.
  for (const bool checked : {true, false, true}) {
    // The tick is set before the click is reported, so that the handler meets the box in its new
    // state.
    view.SetChecked(kLicCB, checked);
    form->OnClick(kLicCB);
    EXPECT_EQ(view.IsEnabled(kNextBtn), checked);
  }
}

// Each page the wizard reaches by itself, control by control: shown (S) or hidden (-), and
// for the two buttons on (+) or off (x) as well.
TEST_F(MainFormTest, PageTable) {
  // The order matters twice: each value is the column of its mark in the strings below, and the
  // steps further down use >= to repeat what earlier pages needed. A new page needs a mark in
  // every row.
  enum Page { kWelcome, kLimited, kLicence, kLicenceTicked, kOptions, kPages };
  const struct {
    int id;
    const char* pages;  // one mark per page, in the order above
  } rows[] = {
      {kWelcomeLab, "SSSSS"}, {kEmblemImg, "SS---"}, {kLimitLab, "-S---"},  {kNextLab, "S-SSS"},
      {kEndLab, "-S---"},     {kWaitLab, "-----"},   {kFooterLab, "SSSSS"}, {kLicLab, "--SS-"},
      {kLicMem, "--SS-"},     {kLicCB, "--SS-"},     {kOptPanel, "----S"},  {kFilePBLab, "-----"},
      {kFilePBar, "-----"},   {kMainPBLab, "-----"}, {kMainPBar, "-----"},  {kEndRunChk, "-----"},
      {kSponsorLab, "-----"}, {kNextBtn, "+xx++"},   {kExitBtn, "+++++"},
  };
  // The same pages whether or not the command line chose the folder and the options (on a
  // drive with room).
  const OptionsChoices choices[] = {
      {}, {.folder = u"D:\\Apps\\Kelvora", .desktopShortcut = false, .programGroup = false}};
  // Goes through all five pages twice, first with no choices and then with the given ones. Run 7,
  // for example, is page 2 (the licence) with choices[1].
  for (int run = 0; run < 2 * kPages; ++run) {
    const int page = run % kPages;
    SCOPED_TRACE("page " + std::to_string(page) + (run < kPages ? "" : ", /DIR /NOICONS"));
    WizardComputer t;
    t.choices = choices[run / kPages];
    // 700 MB free against the 600 required, so lack of room on D: cannot change what the options
    // page shows or whether Next is enabled there.
    t.disks.freeBytes[u"D:\\"] = 700LL * 1024 * 1024;
    t.state.ReqFreeSpace = 600;
    t.security.administrator = page != kLimited;
    fakes::FakeForm& view = t.Create();
    // One Next leads to the licence page. The options page needs the tick and a second Next as
    // well, so each condition adds to the steps before it.
    if (page >= kLicence) t.form->OnClick(kNextBtn);
    if (page >= kLicenceTicked) {
      view.SetChecked(kLicCB, true);
      t.form->OnClick(kLicCB);
    }
    if (page == kOptions) t.form->OnClick(kNextBtn);
    for (const auto& row : rows) {
      const char mark = row.pages[page];
      // A button's mark stands for two facts: it is visible, and it is enabled (+) or disabled
      // (x). The other marks say nothing about the enabled state.
      if (mark == '+' || mark == 'x') {
        EXPECT_TRUE(view.IsVisible(row.id)) << "control " << row.id;
        EXPECT_EQ(view.IsEnabled(row.id), mark == '+') << "control " << row.id;
      } else {
        EXPECT_EQ(view.IsVisible(row.id), mark == 'S') << "control " << row.id;
      }
    }
  }
}

TEST_F(MainFormTest, LicencePageGivesWayToTheOptionsPanel) {
  state.ReqFreeSpace = 600;
  fakes::FakeForm& view = Create();
  form->OnClick(kNextBtn);
  view.SetChecked(kLicCB, true);
  form->OnClick(kLicCB);
  form->OnClick(kNextBtn);
  EXPECT_EQ(form->Step(), WizardStep::kOptions);
  EXPECT_EQ(view.Text(kFreeNeed), u"600");
  EXPECT_EQ(view.At(kOptPanel).spec.rect.left, 25);
  // The layout creates the panel with its top at 93; it is at 90 once the options page shows.
  EXPECT_EQ(view.At(kOptPanel).spec.rect.top, 90);
}

TEST_F(MainFormTest, ExitAsksBeforeTheFinishPage) {
  const struct {
    const char* name;
    bool administrator;
    int steps;  // presses of Next before Exit
    int answer;
    bool asked;
    bool ends;
  } cases[] = {
      {"limited account: no question", false, 0, platform::kIdYes, false, true},
      {"welcome, Yes", true, 0, platform::kIdYes, true, true},
      {"welcome, No", true, 0, platform::kIdNo, true, false},
      {"licence, No", true, 1, platform::kIdNo, true, false},
      {"licence, Yes", true, 1, platform::kIdYes, true, true},
      {"options, No", true, 2, platform::kIdNo, true, false},
      {"options, Yes", true, 2, platform::kIdYes, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardComputer t;
    t.security.administrator = c.administrator;
    fakes::FakeForm& view = t.Create();
    for (int i = 0; i < c.steps; ++i) {
      // Only the second round needs the tick, to enable Next on the licence page. On the welcome
      // page it is harmless, and it keeps the loop the same for both presses.
      view.SetChecked(kLicCB, true);
      t.form->OnClick(kLicCB);
      t.form->OnClick(kNextBtn);
    }
    t.boxes.answer = c.answer;
    const WizardStep stepBefore = t.form->Step();
    t.form->OnClick(kExitBtn);
    // Counts all boxes since Create, so this also shows that the presses of Next raised none of
    // their own.
    ASSERT_EQ(t.boxes.shown.size(), c.asked ? 1U : 0U);
    if (c.asked)
      EXPECT_EQ(t.boxes.shown[0], NotCompletedQuestion(view.Handle(), lib::Language::kEnglish));
    EXPECT_EQ(t.application.terminated, c.ends);
    // Exit never moves the wizard to another step: after No the user is still on the same page,
    // and after Yes only the application's state changes.
    EXPECT_EQ(t.form->Step(), stepBefore);
  }
}

TEST(WizardMessages, NotCompletedQuestionInBothLanguages) {
  namespace mb = platform::mb;
  const auto english = NotCompletedQuestion(9, lib::Language::kEnglish);
  EXPECT_EQ(english.text, u"Setup is not completed yet, Are you sure?");
  EXPECT_EQ(english.caption, u"Warning");
  EXPECT_EQ(english.flags, mb::kYesNo | mb::kIconWarning);
  EXPECT_EQ(english.languageId, std::optional<std::uint16_t>(1033));
  const auto persian = NotCompletedQuestion(9, lib::Language::kPersian);
  EXPECT_EQ(persian.caption, u"\u0627\u062E\u0637\u0627\u0631");
  // The Persian question differs from the English one in its flags as well as its words: it keeps
  // the Yes and No buttons and the warning icon, and adds right alignment and right-to-left
  // reading.
  EXPECT_EQ(persian.flags, mb::kYesNo | mb::kIconWarning | mb::kRight | mb::kRtlReading);
  EXPECT_EQ(persian.languageId, std::optional<std::uint16_t>(41));
  EXPECT_NE(persian.text.find(u"\u0622\u064A\u0627"), std::u16string::npos);  // Arabic yeh
}

TEST_F(MainFormTest, SponsorLabelOpensTheSponsorsSite) {
  Create();
  // The label is hidden on the welcome page, but the click is reported straight to the form, so
  // its handler must work without regard to visibility. The address opened carries a scheme that
  // the label's text leaves out.
  form->OnClick(kSponsorLab);
  EXPECT_EQ(launcher.opened, std::vector<std::u16string>{u"http://www.k.example"});
}

}  // namespace
}  // namespace kelvora::wizard
