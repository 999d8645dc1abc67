// The Form calls that change controls, read back through the system as an outside driver
// would: text, checked state, visibility, enabled state, place, progress, memo lines and
// right-to-left reading.
#include "gui_test_support.h"

#include <commctrl.h>

namespace kelvora::guitest {
namespace {

using gui::Kind;

// kRadios is 5 here as well, which makes its item windows 51 and 52. kPanel, 9, is the last id of
// a single digit, which the text test relies on.
enum Id : int {
  kLabel = 1,
  kButton,
  kCheck,
  kFlatCheck,
  kRadios,
  kEdit,
  kMemo,
  kProgress,
  kPanel,
  kPanelButton,
};

// Each test gets a fresh form. The event log is not cleared here, so it still holds the "create"
// from making the form.
class FormStateTest : public GuiTest {
 protected:
  FormStateTest()
      : form_(Create(FormWith({
            {.id = kLabel, .rect = {10, 10, 150, 13}, .text = u"Label"},
            {.id = kButton, .kind = Kind::kButton, .rect = {10, 30, 75, 25}, .text = u"Next"},
            {.id = kCheck, .kind = Kind::kCheckBox, .rect = {100, 30, 120, 17}, .text = u"Desktop"},
            {.id = kFlatCheck,
             .kind = Kind::kOfficeCheckBox,
             .rect = {230, 30, 120, 20},
             .text = u"Run",
             .checked = true},
            {.id = kRadios,
             .kind = Kind::kRadioGroup,
             .rect = {10, 60, 200, 50},
             .text = u" Language ",
             .items = {u"Persian", u"English"},
             .columns = 2,
             .itemIndex = 0},
            {.id = kEdit, .kind = Kind::kEdit, .rect = {220, 60, 150, 19}, .text = u"C:\\"},
            {.id = kMemo,
             .kind = Kind::kMemo,
             .rect = {220, 85, 150, 60},
             .readOnly = true,
             .verticalScrollBar = true},
            {.id = kProgress, .kind = Kind::kProgressBar, .rect = {10, 150, 200, 25}},
            {.id = kPanel, .kind = Kind::kPanel, .rect = {0, 200, 400, 100}},
            {.id = kPanelButton,
             .parentId = kPanel,
             .kind = Kind::kButton,
             .rect = {5, 5, 75, 25},
             .text = u"Browse"},
        }))),
        window_(Window(*form_)) {}

  HWND Control(int id) const { return Descendant(window_, id); }
  // In item order, so RadioItems()[1] is "English", the item with index 1.
  std::vector<HWND> RadioItems() const {
    return {Control(kRadios * 10 + 1), Control(kRadios * 10 + 2)};
  }

  std::unique_ptr<gui::Form> form_;
  HWND window_;
};

TEST_F(FormStateTest, SetTextIsTheWindowTextOfEveryKind) {
  for (int id : {kLabel, kButton, kCheck, kFlatCheck, kRadios, kEdit, kMemo, kPanel}) {
    SCOPED_TRACE("control " + std::to_string(id));
    // The id as a last digit gives each control a different text, so one that kept another's text
    // would be noticed. This works for ids up to 9; 10 would give a colon.
    const std::u16string text = u"زبان برنامه نصب " + std::u16string(1, u'0' + id);
    form_->SetText(id, text);
    // wchar_t is 16 bits wide on Windows, so copying unit by unit keeps the text exact.
    EXPECT_EQ(TextOf(Control(id)), std::wstring(text.begin(), text.end()));
    EXPECT_EQ(form_->Text(id), text);
  }
}

TEST_F(FormStateTest, SetCheckedSetsTheButtonStateWithoutAClick) {
  for (int id : {kCheck, kFlatCheck}) {
    // The two boxes start in opposite states, so the first step changes kCheck and repeats the
    // state kFlatCheck already has; the later steps change both.
    for (bool checked : {true, false, true}) {
      SCOPED_TRACE("control " + std::to_string(id) + (checked ? " checked" : " unchecked"));
      form_->SetChecked(id, checked);
      EXPECT_EQ(SendMessageW(Control(id), BM_GETCHECK, 0, 0),
                checked ? BST_CHECKED : BST_UNCHECKED);
      EXPECT_EQ(form_->IsChecked(id), checked);
    }
  }
  // A click that was merely posted would arrive here; the log must still hold nothing but
  // "create".
  Pump();
  EXPECT_EQ(events_.log, std::vector<std::string>{"create"});
}

// Two different mistakes must give the same exception: a control that exists but has no checked
// state, and an id, 99, that the form does not have.
TEST_F(FormStateTest, CallsNamingAControlThatCannotDoItAreErrors) {
  EXPECT_THROW(form_->SetChecked(kLabel, true), std::invalid_argument);
  EXPECT_THROW(form_->SetText(99, u"x"), std::invalid_argument);
  EXPECT_THROW(form_->IsVisible(99), std::invalid_argument);
}

TEST_F(FormStateTest, SetVisibleHidesAndShowsTheControlWithItsRadioItems) {
  for (int id : {kLabel, kButton, kFlatCheck, kRadios, kMemo, kPanel}) {
    SCOPED_TRACE("control " + std::to_string(id));
    std::vector<HWND> windows = {Control(id)};
    // The items are not children of the group's window, so hiding the group alone would leave them
    // showing; SetVisible has to reach each of them.
    if (id == kRadios) {
      for (HWND item : RadioItems()) windows.push_back(item);
    }
    for (bool visible : {false, true}) {
      form_->SetVisible(id, visible);
      EXPECT_EQ(form_->IsVisible(id), visible);
      for (HWND window : windows) EXPECT_EQ(HasVisibleStyle(window), visible);
    }
  }
}

// Code that asks about a control on a hidden panel gets the control's own setting, which takes
// effect again once the panel is shown.
TEST_F(FormStateTest, IsVisibleIsTheControlsOwnStateWhateverItsParents) {
  form_->SetVisible(kPanel, false);
  EXPECT_TRUE(form_->IsVisible(kPanelButton));
  EXPECT_FALSE(IsWindowVisible(Control(kPanelButton)));
}

TEST_F(FormStateTest, SetEnabledDisablesAndEnablesTheControlWithItsRadioItems) {
  for (int id : {kLabel, kButton, kCheck, kRadios, kEdit}) {
    SCOPED_TRACE("control " + std::to_string(id));
    // Disabled first, then enabled, so both directions are real changes and the control ends as it
    // began.
    for (bool enabled : {false, true}) {
      form_->SetEnabled(id, enabled);
      EXPECT_EQ(form_->IsEnabled(id), enabled);
      EXPECT_EQ(IsWindowEnabled(Control(id)) != FALSE, enabled);
      if (id == kRadios) {
        for (HWND item : RadioItems()) EXPECT_EQ(IsWindowEnabled(item) != FALSE, enabled);
      }
    }
  }
}

TEST_F(FormStateTest, MoveKeepsTheSizeAndTakesTheRadioItemsAlong) {
  form_->Move(kPanelButton, 50, 60);
  // The new place counts from the corner of kPanel, the button's parent; the width and height are
  // those of the design.
  EXPECT_EQ(RectInParent(Control(kPanelButton)), (gui::Rect{50, 60, 75, 25}));

  const gui::Rect itemBefore = RectInParent(RadioItems()[1]);
  form_->Move(kRadios, 30, 70);
  EXPECT_EQ(RectInParent(Control(kRadios)), (gui::Rect{30, 70, 200, 50}));
  const gui::Rect itemAfter = RectInParent(RadioItems()[1]);
  // The group went from (10, 60) to (30, 70), so its items must shift by 20 and 10. Were they
  // children of the group, their place in the parent would not change at all.
  EXPECT_EQ(itemAfter.left - itemBefore.left, 20);
  EXPECT_EQ(itemAfter.top - itemBefore.top, 10);
}

// Values outside the range are clamped, not refused: 150 shows as 100 and -5 as 0.
TEST_F(FormStateTest, SetProgressKeepsThePositionWithinZeroToHundred) {
  const struct {
    int position;
    int shown;
  } cases[] = {{0, 0}, {42, 42}, {100, 100}, {150, 100}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    form_->SetProgress(kProgress, c.position);
    EXPECT_EQ(SendMessageW(Control(kProgress), PBM_GETPOS, 0, 0), c.shown);
  }
}

TEST_F(FormStateTest, SetLinesFillsTheMemoOneLineEach) {
  form_->SetLines(kMemo, {u"First line", u"دومین خط", u"", u"Last"});
  // Line breaks stand between the lines with none after the last, and an empty line is kept: four
  // lines, three breaks.
  EXPECT_EQ(TextOf(Control(kMemo)), L"First line\r\nدومین خط\r\n\r\nLast");
  // The control counts wrapped lines too, so the test's lines must stay short enough for the
  // memo's width.
  EXPECT_EQ(SendMessageW(Control(kMemo), EM_GETLINECOUNT, 0, 0), 4);
  form_->SetLines(kMemo, {});
  EXPECT_EQ(TextOf(Control(kMemo)), L"");
}

TEST_F(FormStateTest, SetRtlReadingTurnsRightToLeftReadingOnAndOff) {
  for (int id : {kLabel, kCheck, kFlatCheck, kMemo}) {
    SCOPED_TRACE("control " + std::to_string(id));
    for (bool rightToLeft : {true, false}) {
      form_->SetRtlReading(id, rightToLeft);
      EXPECT_EQ((GetWindowLongPtrW(Control(id), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0, rightToLeft);
    }
  }
}

TEST_F(FormStateTest, AMemoTurnedRightToLeftAlignsItsLinesOnTheRight) {
  form_->SetLines(kMemo, {u"abc"});
  const auto firstCharacterX = [&] {
    // EM_POSFROMCHAR packs the position of character 0 into one value with x in the low word; the
    // cast to short keeps a negative x negative.
    return static_cast<short>(LOWORD(SendMessageW(Control(kMemo), EM_POSFROMCHAR, 0, 0)));
  };
  EXPECT_LT(firstCharacterX(), 20);
  form_->SetRtlReading(kMemo, true);
  // In a memo 150 wide, "abc" starts near the left edge when aligned left and well past 60 when
  // aligned right. The gap between the limits 20 and 60 leaves room for margins and font
  // differences.
  EXPECT_GT(firstCharacterX(), 60);
  form_->SetRtlReading(kMemo, false);
  EXPECT_LT(firstCharacterX(), 20);
}

}  // namespace
}  // namespace kelvora::guitest
