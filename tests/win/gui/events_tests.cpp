// What the form tells its handlers: OnCreate once before it is shown, clicks of buttons,
// check boxes, labels and images, text changes of edits; and an error a handler raises.
#include "gui_test_support.h"

#include "test_resources.h"

namespace kelvora::guitest {
namespace {

using gui::Kind;
using Log = std::vector<std::string>;

// The form addresses its controls by these numbers. A radio group's items are windows of their
// own, numbered group id * 10 + position from 1: kRadios is 5, so its items are 51 and 52, clear
// of the ids listed here.
enum Id : int {
  kLabel = 1,
  kButton,
  kCheck,
  kFlatCheck,
  kRadios,
  kEdit,
  kImage,
  kPanel,
  kPanelButton
};

// kCheck starts unchecked and kFlatCheck checked, so a test that toggles both covers both
// directions. kPanelButton's rectangle counts from the corner of its parent kPanel, not of the
// form.
gui::FormSpec ClickableControls() {
  return FormWith({
      {.id = kLabel, .rect = {10, 10, 150, 13}, .text = u"Visit the sponsor", .handCursor = true},
      {.id = kButton,
       .kind = Kind::kButton,
       .rect = {10, 30, 75, 25},
       .text = u"Next",
       .tabOrder = 0},
      {.id = kCheck,
       .kind = Kind::kCheckBox,
       .rect = {100, 30, 120, 17},
       .text = u"Desktop",
       .tabOrder = 1},
      {.id = kFlatCheck,
       .kind = Kind::kOfficeCheckBox,
       .rect = {230, 30, 120, 20},
       .text = u"Run",
       .checked = true,
       .tabOrder = 2},
      {.id = kRadios,
       .kind = Kind::kRadioGroup,
       .rect = {10, 60, 200, 50},
       .text = u"Language",
       .tabOrder = 3,
       .items = {u"Persian", u"English"},
       .columns = 2,
       .itemIndex = 0},
      {.id = kEdit, .kind = Kind::kEdit, .rect = {220, 60, 150, 19}, .tabOrder = 4},
      {.id = kImage,
       .kind = Kind::kImage,
       .rect = {300, 150, 4, 2},
       .pictureResource = IDR_TEST_ALPHA_PROBE_PNG},
      {.id = kPanel, .kind = Kind::kPanel, .rect = {0, 200, 400, 100}},
      {.id = kPanelButton,
       .parentId = kPanel,
       .kind = Kind::kButton,
       .rect = {5, 5, 75, 25},
       .text = u"Browse",
       .tabOrder = 0},
  });
}

class FormEventsTest : public GuiTest {
 protected:
  // Not shown: clicks and keys reach a hidden form's controls as well, and under Wine without
  // a window manager every shown form costs two seconds to take down.
  FormEventsTest() : form_(Create(ClickableControls())), window_(Window(*form_)) {
    // Creating the form has already logged "create"; dropping it lets each test compare the whole
    // log with just the events it provokes.
    events_.log.clear();
  }

  HWND Control(int id) const { return Descendant(window_, id); }
  // A click as the mouse gives it: button down and up at a point of the control.
  void PostMouseClick(int id) {
    // Both messages are posted straight to the control's window, so the mouse pointer's place does
    // not matter and nothing happens until the caller runs Pump().
    PostMessageW(Control(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(Control(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }

  // form_ has to stay declared before window_, because members are initialised in this order and
  // window_ is taken from *form_.
  std::unique_ptr<gui::Form> form_;
  HWND window_;
};

// Built on GuiTest itself, since the handler must be in place before the form is made. The
// starting values (visible, empty label text) are the wrong answers, so a handler that never ran
// fails the checks as well.
TEST_F(GuiTest, OnCreateRunsOnceWithTheControlsThereBeforeTheFormIsShown) {
  std::wstring labelText;
  bool formVisible = true;
  RecordingEvents events;
  events.onCreate = [&] {
    // Create() has not returned yet while the handler runs, so the window is looked up by class
    // and title.
    HWND form = FindWindowExW(nullptr, nullptr, L"KelvoraForm", L"Test form");
    ASSERT_NE(form, nullptr);
    formVisible = IsWindowVisible(form) != FALSE;
    labelText = TextOf(Descendant(form, kLabel));
  };
  const auto form = Create(ClickableControls(), events);
  EXPECT_EQ(events.log, Log{"create"}) << "before CreateForm returns";
  Pump();
  // Checked again after the queue is emptied, to catch a second call that was only posted.
  EXPECT_EQ(events.log, Log{"create"});
  EXPECT_EQ(labelText, L"Visit the sponsor");
  EXPECT_FALSE(formVisible);
}

struct ClickCase {
  const char* name;
  int id;
  bool byMouse;  // else a posted BM_CLICK, as a driver presses buttons
};
// GoogleTest finds this overload by its name and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class ClickTest : public FormEventsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, AClickReachesOnClickWithTheControlsId) {
  if (GetParam().byMouse) {
    PostMouseClick(GetParam().id);
  } else {
    PostMessageW(Control(GetParam().id), BM_CLICK, 0, 0);
  }
  Pump();
  // The whole log is compared: for kButton it must be exactly "click 2", so a click reported twice
  // fails too.
  EXPECT_EQ(events_.log, Log{"click " + std::to_string(GetParam().id)});
}

// BM_CLICK is a message of button windows, so the label and the image are clicked by mouse only.
// The names become parts of test names and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Controls, ClickTest,
                         ::testing::Values(ClickCase{"Button", kButton, false},
                                           ClickCase{"ButtonOnAPanel", kPanelButton, false},
                                           ClickCase{"CheckBox", kCheck, false},
                                           ClickCase{"FlatCheckBox", kFlatCheck, false},
                                           ClickCase{"ButtonByMouse", kButton, true},
                                           ClickCase{"Label", kLabel, true},
                                           ClickCase{"Image", kImage, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormEventsTest, ACheckBoxHasChangedItsStateWhenOnClickRuns) {
  for (int id : {kCheck, kFlatCheck}) {
    SCOPED_TRACE("control " + std::to_string(id));
    const bool before = form_->IsChecked(id);
    bool seen = before;
    // The handler holds references to this pass's id and seen, so the click has to be handled by
    // the Pump() below, before the pass ends. As seen starts equal to before, a click that never
    // arrives fails.
    events_.onClick = [&](int) { seen = form_->IsChecked(id); };
    PostMessageW(Control(id), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(seen, !before);
    EXPECT_EQ(form_->IsChecked(id), !before);
  }
}

TEST_F(FormEventsTest, ClickingARadioItemSelectsItAlone) {
  // Window 5 * 10 + 2 = 52 is the second item, "English", which ItemIndex counts from zero as 1.
  PostMessageW(Control(kRadios * 10 + 2), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(form_->ItemIndex(kRadios), 1);
  EXPECT_EQ(SendMessageW(Control(kRadios * 10 + 1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  PostMessageW(Control(kRadios * 10 + 1), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(form_->ItemIndex(kRadios), 0);
}

TEST_F(FormEventsTest, EveryChangeOfAnEditsTextReachesOnChangeWithTheNewText) {
  std::u16string seen;
  events_.onChange = [&](int id) { seen = form_->Text(id); };
  form_->SetText(kEdit, u"D:\\Kelvora");
  // No Pump() comes first: SetText must have reported the change by the time it returns.
  EXPECT_EQ(events_.log, Log{"change " + std::to_string(kEdit)});
  EXPECT_EQ(seen, u"D:\\Kelvora");

  events_.log.clear();
  // With everything selected the typed character replaces the path; otherwise the path would
  // remain beside it and the text would not be just "E".
  form_->SelectAll(kEdit);
  PostMessageW(Control(kEdit), WM_CHAR, L'E', 0);
  Pump();
  EXPECT_EQ(events_.log, Log{"change " + std::to_string(kEdit)});
  EXPECT_EQ(seen, u"E") << "typed over the selected text";
}

TEST_F(FormEventsTest, AHandCursorControlShowsTheHandOverIt) {
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  // Starting from the arrow shows that the hand comes from the message sent next. The system
  // cursors are shared, so their handles can be compared directly.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SendMessageW(Control(kLabel), WM_SETCURSOR, reinterpret_cast<WPARAM>(Control(kLabel)),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), hand);
  // The hand is still set from the label, so the button has to bring its own cursor, not merely
  // leave the current one.
  SendMessageW(Control(kButton), WM_SETCURSOR, reinterpret_cast<WPARAM>(Control(kButton)),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), hand);
}

TEST_F(FormEventsTest, AnErrorInAHandlerIsShownCaptionedWithTheTitleAndTheFormGoesOn) {
  events_.onClick = [](int id) {
    if (id == kButton) throw std::runtime_error("The folder cannot be created.");
  };
  {
    // Has to exist before Pump(): the error box is modal, and the handler's thread stays in it
    // until something closes it.
    const ErrorBoxCloser closer;
    PostMessageW(Control(kButton), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].caption, L"Kelvora GUI tests");
    EXPECT_EQ(closer.Boxes()[0].text, L"The folder cannot be created.");
    EXPECT_EQ(closer.Boxes()[0].owner, window_);
    EXPECT_TRUE(closer.Boxes()[0].errorIcon);
  }
  events_.log.clear();
  PostMessageW(Control(kCheck), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(events_.log, Log{"click " + std::to_string(kCheck)});
  // A modal box disables its owner while it is open, so the form must have been enabled again
  // afterwards.
  EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(GuiTest, AnErrorInOnCreateIsShownAndTheFormIsStillMade) {
  RecordingEvents events;
  events.onCreate = [] { throw std::runtime_error("no licence text"); };
  // Stands before Create() because OnCreate, and with it the error box, runs inside that call.
  const ErrorBoxCloser closer;
  const auto form = Create(ClickableControls(), events);
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].text, L"no licence text");
  EXPECT_NE(Descendant(Window(*form), kButton), nullptr);
}

}  // namespace
}  // namespace kelvora::guitest
