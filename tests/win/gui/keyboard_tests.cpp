// The keyboard on a shown form: Tab and Shift+Tab in tab order (panels entered where they
// stand, hidden and disabled controls passed over), arrows within a radio group, and the
// default look following the focused button.
#include "gui_test_support.h"

namespace kelvora::guitest {
namespace {

using gui::Kind;

enum Id : int {
  kA = 1,
  kB,
  kC,
  kPanel,
  kPanelEdit,
  kPanelButton,
  kHidden,
  kDisabled,
  kLabel,
  kCheck,
  kRadios,
};

// Created in one order, tabbed in another: B, C, A, the panel's button then its edit, the
// check box, the radio group.
gui::FormSpec TabbingForm() {
  // Tab order counts separately inside the panel: its button and edit use 0 and 1 again, and are
  // reached at the panel's own place, 3.
  return FormWith({
      {.id = kA, .kind = Kind::kButton, .rect = {10, 10, 75, 25}, .text = u"A", .tabOrder = 2},
      {.id = kB,
       .kind = Kind::kButton,
       .rect = {90, 10, 75, 25},
       .text = u"B",
       .defaultButton = true,
       .tabOrder = 0},
      {.id = kC, .kind = Kind::kButton, .rect = {170, 10, 75, 25}, .text = u"C", .tabOrder = 1},
      {.id = kPanel, .kind = Kind::kPanel, .rect = {0, 50, 400, 60}, .tabOrder = 3},
      {.id = kPanelEdit,
       .parentId = kPanel,
       .kind = Kind::kEdit,
       .rect = {10, 10, 100, 19},
       .text = u"C:\\Kelvora",
       .tabOrder = 1},
      {.id = kPanelButton,
       .parentId = kPanel,
       .kind = Kind::kButton,
       .rect = {120, 10, 75, 25},
       .text = u"Browse",
       .tabOrder = 0},
      {.id = kHidden,
       .kind = Kind::kButton,
       .rect = {10, 120, 75, 25},
       .visible = false,
       .tabOrder = 4},
      {.id = kDisabled,
       .kind = Kind::kButton,
       .rect = {90, 120, 75, 25},
       .enabled = false,
       .tabOrder = 5},
      {.id = kLabel, .rect = {10, 150, 100, 13}, .text = u"Not a stop", .tabOrder = 6},
      {.id = kCheck,
       .kind = Kind::kCheckBox,
       .rect = {10, 170, 100, 17},
       .text = u"Check",
       .tabOrder = 7},
      {.id = kRadios,
       .kind = Kind::kRadioGroup,
       .rect = {10, 190, 300, 50},
       .text = u"Pick",
       .tabOrder = 8,
       .items = {u"One", u"Two", u"Three"},
       .columns = 3,
       .itemIndex = 1},
  });
}

// A radio item's id comes from its group's: kRadios is 11, so items 0, 1 and 2 are 111, 112 and
// 113, clear of the ids above.
int RadioItem(int index) { return kRadios * 10 + index + 1; }

class KeyboardTest : public GuiTest {
 protected:
  KeyboardTest() : form_(Create(TabbingForm())), window_(Window(*form_)) {
    form_->Show();
    Pump();
  }
  void TearDown() override {
    // Hidden while form_ still exists: the base class pumps messages and checks the application
    // window, and the members are destroyed after TearDown.
    ShowWindow(window_, SW_HIDE);
    GuiTest::TearDown();
  }

  HWND Control(int id) const { return Descendant(window_, id); }
  int FocusedId() const { return GetDlgCtrlID(GetFocus()); }
  void PressKey(WORD key) {
    // Posted, not sent: a sent message goes straight to the window procedure and bypasses the
    // message loop that Pump runs.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    Pump();
  }
  void PressWithShift(WORD key) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as down. The state has to last until PressKey has pumped the
    // message, and is cleared afterwards so that later keys are not taken as shifted.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PressKey(key);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }
  bool LooksDefault(int id) const {
    return (GetWindowLongPtrW(Control(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  }

  std::unique_ptr<gui::Form> form_;
  HWND window_;
};

TEST_F(KeyboardTest, TabGoesRoundInTabOrderAndShiftTabBack) {
  const int order[] = {kB, kC, kA, kPanelButton, kPanelEdit, kCheck, RadioItem(1)};
  ASSERT_EQ(FocusedId(), kB) << "the first in tab order has the focus when shown";
  // Starts at C because B already has the focus, and ends at B to show the wrap from the last stop
  // to the first.
  for (int next : std::vector<int>{kC, kA, kPanelButton, kPanelEdit, kCheck, RadioItem(1), kB}) {
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedId(), next);
  }
  // B has the focus again here, so the first step back wraps to index 6, the checked radio item,
  // and the last returns to B.
  for (int i = 6; i >= 0; --i) {
    PressWithShift(VK_TAB);
    EXPECT_EQ(FocusedId(), order[i]);
  }
}

TEST_F(KeyboardTest, ControlsThatCannotTakeTheFocusArePassedOver) {
  form_->SetVisible(kA, false);
  form_->SetEnabled(kPanel, false);
  form_->SetFocus(kC);
  // From C (1) the next in order are A, hidden, and the panel, whose disabling shuts out its two
  // children; after them come the hidden button, the disabled one and the label, so the check box
  // (7) is next.
  PressKey(VK_TAB);
  EXPECT_EQ(FocusedId(), kCheck);
  form_->SetVisible(kA, true);
  form_->SetEnabled(kPanel, true);
}

TEST_F(KeyboardTest, TabbingIntoAnEditSelectsItsText) {
  form_->SetFocus(kPanelButton);
  PressKey(VK_TAB);
  ASSERT_EQ(FocusedId(), kPanelEdit);
  // Start values that differ from the expected 0 and 10, so an unanswered message fails the test.
  // The edit's text has 10 characters, the backslash counting once.
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(Control(kPanelEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 10u);
}

TEST_F(KeyboardTest, ArrowsMoveTheSelectionWithinARadioGroup) {
  form_->SetFocus(kRadios);
  ASSERT_EQ(FocusedId(), RadioItem(1)) << "the checked item takes the group's focus";
  PressKey(VK_RIGHT);
  EXPECT_EQ(FocusedId(), RadioItem(2));
  EXPECT_EQ(form_->ItemIndex(kRadios), 2);
  // From the last item, 2, Down wraps to 0; Left then wraps back from 0 to 2.
  PressKey(VK_DOWN);
  EXPECT_EQ(FocusedId(), RadioItem(0)) << "round to the first";
  EXPECT_EQ(form_->ItemIndex(kRadios), 0);
  PressKey(VK_LEFT);
  EXPECT_EQ(form_->ItemIndex(kRadios), 2);
  EXPECT_EQ(SendMessageW(Control(RadioItem(0)), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(KeyboardTest, TheFocusedButtonLooksDefaultAndTheDefaultOneWhenNoButtonHasTheFocus) {
  EXPECT_TRUE(LooksDefault(kB));
  form_->SetFocus(kA);
  EXPECT_TRUE(LooksDefault(kA));
  EXPECT_FALSE(LooksDefault(kB));
  form_->SetFocus(kPanelEdit);
  EXPECT_FALSE(LooksDefault(kA));
  EXPECT_TRUE(LooksDefault(kB));
}

}  // namespace
}  // namespace kelvora::guitest
