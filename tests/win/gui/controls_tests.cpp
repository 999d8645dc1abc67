// A form made from a FormSpec with a control of every kind: each control is a real child
// window with its id, text, rectangle, font and state, as an outside driver reads them.
#include "gui_test_support.h"

#include <commctrl.h>

#include "test_resources.h"

namespace kelvora::guitest {
namespace {

using gui::Charset;
using gui::Kind;

// Ids start at 1 because parent 0 stands for the form itself. The radio group's items get ids of
// their own, ten times the group's id plus their position: 61 and 62 for kRadios, which is 6. New
// ids must stay clear of those.
enum Id : int {
  kGradient = 1,
  kLabel,
  kButton,
  kCheck,
  kFlatCheck,
  kRadios,
  kEdit,
  kMemo,
  kProgress,
  kBevel,
  kImage,
  kPanel,
  kPanelLabel,
  kHiddenLabel,
  kDisabledButton,
};

constexpr gui::Font kPlain{};
// A negative height asks GDI for the height of the characters, not of the whole line cell.
constexpr gui::Font kBoldArabic{.height = -11, .bold = true, .charset = Charset::kArabic};

// Rectangles are left, top, width and height, relative to the parent. The two panels, 200 and 100
// high, fill the 400 by 300 client area, and the other controls sit inside them. An entry without
// a kind becomes a label. Tab orders count within one parent, so they start at 0 again in the
// second panel. kEveryKind repeats these values as expectations, and the two must be changed
// together.
gui::FormSpec EveryKind() {
  return FormWith({
      {.id = kGradient,
       .kind = Kind::kGradientPanel,
       .rect = {0, 0, 400, 200},
       .background = gui::colors::kWhite,
       .gradientTo = gui::FromBgr(15000804),
       .borderColor = gui::colors::kGray},
      {.id = kLabel,
       .parentId = kGradient,
       .rect = {10, 10, 150, 13},
       .text = u"Transparent label"},
      {.id = kButton,
       .parentId = kGradient,
       .kind = Kind::kButton,
       .rect = {10, 30, 75, 25},
       .text = u"&Next",
       .defaultButton = true,
       .tabOrder = 0},
      {.id = kCheck,
       .parentId = kGradient,
       .kind = Kind::kCheckBox,
       .rect = {100, 30, 120, 17},
       .text = u"Desktop",
       .checked = true,
       .tabOrder = 1},
      {.id = kFlatCheck,
       .parentId = kGradient,
       .kind = Kind::kOfficeCheckBox,
       .rect = {230, 30, 120, 20},
       .text = u"اجرای برنامه",
       .font = kBoldArabic,
       .tabOrder = 2},
      {.id = kRadios,
       .parentId = kGradient,
       .kind = Kind::kRadioGroup,
       .rect = {10, 60, 200, 50},
       .text = u" Language / زبان ",
       .tabOrder = 3,
       .items = {u"Persian / پارسي", u"English / انگليسي"},
       .columns = 2,
       .itemIndex = 1},
      {.id = kEdit,
       .parentId = kGradient,
       .kind = Kind::kEdit,
       .rect = {220, 60, 150, 19},
       .text = u"C:\\Program Files",
       .tabOrder = 4},
      {.id = kMemo,
       .parentId = kGradient,
       .kind = Kind::kMemo,
       .rect = {220, 85, 150, 60},
       .text = u"Licence",
       .tabOrder = 5,
       .readOnly = true,
       .verticalScrollBar = true},
      {.id = kProgress,
       .parentId = kGradient,
       .kind = Kind::kProgressBar,
       .rect = {10, 150, 200, 25},
       .doubleBuffered = true},
      {.id = kBevel, .parentId = kGradient, .kind = Kind::kBevel, .rect = {10, 180, 200, 5}},
      {.id = kImage,
       .parentId = kGradient,
       .kind = Kind::kImage,
       .rect = {300, 150, 4, 2},
       .text = u"Probe picture",
       .pictureResource = IDR_TEST_ALPHA_PROBE_PNG},
      {.id = kPanel,
       .kind = Kind::kPanel,
       .rect = {0, 200, 400, 100},
       .text = u"Options",
       .background = gui::colors::kBtnFace},
      {.id = kPanelLabel,
       .parentId = kPanel,
       .rect = {5, 5, 100, 13},
       .text = u"مسیر نصب",
       .font = kBoldArabic,
       .rtlReading = true},
      {.id = kHiddenLabel,
       .parentId = kPanel,
       .rect = {5, 25, 100, 13},
       .text = u"Hidden",
       .visible = false},
      {.id = kDisabledButton,
       .parentId = kPanel,
       .kind = Kind::kButton,
       .rect = {5, 45, 75, 25},
       .text = u"Browse",
       .enabled = false,
       .tabOrder = 0},
  });
}

struct Expected {
  int id;
  // 0 means that the form's window is the parent.
  int parentId;
  std::wstring className;
  std::wstring text;
  gui::Rect rect;
  gui::Font font;
  bool visible = true;
  bool enabled = true;
};

// Written out by hand, not derived from EveryKind, so a value lost on the way to the window shows
// up. Several kinds share a window class: push buttons, check boxes and the group box are all
// "Button", and label, bevel and image are all "Static". The class alone therefore does not prove
// the kind; the style test below tells them apart.
const Expected kEveryKind[] = {
    {kGradient, 0, L"KelvoraPanel", L"", {0, 0, 400, 200}, kPlain},
    {kLabel, kGradient, L"Static", L"Transparent label", {10, 10, 150, 13}, kPlain},
    {kButton, kGradient, L"Button", L"&Next", {10, 30, 75, 25}, kPlain},
    {kCheck, kGradient, L"Button", L"Desktop", {100, 30, 120, 17}, kPlain},
    {kFlatCheck, kGradient, L"Button", L"اجرای برنامه", {230, 30, 120, 20}, kBoldArabic},
    {kRadios, kGradient, L"Button", L" Language / زبان ", {10, 60, 200, 50}, kPlain},
    {kEdit, kGradient, L"Edit", L"C:\\Program Files", {220, 60, 150, 19}, kPlain},
    {kMemo, kGradient, L"Edit", L"Licence", {220, 85, 150, 60}, kPlain},
    {kProgress, kGradient, L"msctls_progress32", L"", {10, 150, 200, 25}, kPlain},
    {kBevel, kGradient, L"Static", L"", {10, 180, 200, 5}, kPlain},
    {kImage, kGradient, L"Static", L"Probe picture", {300, 150, 4, 2}, kPlain},
    {kPanel, 0, L"KelvoraPanel", L"Options", {0, 200, 400, 100}, kPlain},
    {kPanelLabel, kPanel, L"Static", L"مسیر نصب", {5, 5, 100, 13}, kBoldArabic},
    {kHiddenLabel, kPanel, L"Static", L"Hidden", {5, 25, 100, 13}, kPlain, false},
    {kDisabledButton, kPanel, L"Button", L"Browse", {5, 45, 75, 25}, kPlain, true, false},
};

class ControlWindowsTest : public GuiTest {
 protected:
  // form_ must stay declared before window_: members are initialised in that order, and the handle
  // is read from the finished form. No test of this fixture shows the form.
  ControlWindowsTest() : form_(Create(EveryKind())), window_(Window(*form_)) {}

  std::unique_ptr<gui::Form> form_;
  HWND window_;
};

TEST_F(ControlWindowsTest, EveryControlIsAChildWindowWithItsIdTextRectangleAndState) {
  for (const Expected& e : kEveryKind) {
    SCOPED_TRACE("control " + std::to_string(e.id));
    HWND control = Descendant(window_, e.id);
    ASSERT_NE(control, nullptr);
    // The parent is looked up by id in the same way, so a control placed directly on the form
    // instead of in its panel fails here even if it looks right on the screen.
    EXPECT_EQ(GetParent(control), e.parentId == 0 ? window_ : Descendant(window_, e.parentId));
    EXPECT_EQ(ClassOf(control), e.className);
    EXPECT_EQ(TextOf(control), e.text);
    EXPECT_EQ(RectInParent(control), e.rect);
    // The control's own style is read because IsWindowVisible also asks the parents, and would
    // answer no for every control while the form is hidden.
    EXPECT_EQ(HasVisibleStyle(control), e.visible);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, e.enabled);
  }
}

TEST_F(ControlWindowsTest, EveryControlAnswersItsTahomaFont) {
  for (const Expected& e : kEveryKind) {
    SCOPED_TRACE("control " + std::to_string(e.id));
    const LOGFONTW font = FontOf(Descendant(window_, e.id));
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    // Exact equality: the height has to arrive unscaled and with its sign.
    EXPECT_EQ(font.lfHeight, e.font.height);
    EXPECT_EQ(font.lfWeight, e.font.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(font.lfCharSet, static_cast<BYTE>(e.font.charset));
  }
}

TEST_F(ControlWindowsTest, ControlsWithTheSameFontShareOneHandleAndTheSystemHasTahoma) {
  // Gives the handle itself, not its description, since two separate fonts can have equal
  // descriptions.
  const auto fontOf = [&](int id) {
    return reinterpret_cast<HFONT>(SendMessageW(Descendant(window_, id), WM_GETFONT, 0, 0));
  };
  EXPECT_EQ(fontOf(kLabel), fontOf(kButton));
  EXPECT_EQ(fontOf(kFlatCheck), fontOf(kPanelLabel));
  // Guards against the opposite mistake, one handle for all controls, which would pass the two
  // checks above.
  EXPECT_NE(fontOf(kLabel), fontOf(kPanelLabel));
  // The LOGFONT of the test above only repeats the face that was asked for; GDI may put another in
  // its place. This asks for the face really used.
  EXPECT_EQ(RealizedFace(fontOf(kPanelLabel)), L"Tahoma");
}

TEST_F(ControlWindowsTest, RadioItemsAreRadioButtonsInsideTheGroupWithIdsFromTheGroupId) {
  const HWND group = Descendant(window_, kRadios);
  const gui::Rect box = RectInParent(group);
  const std::wstring texts[] = {L"Persian / پارسي", L"English / انگليسي"};
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE("item " + std::to_string(index));
    // 6 * 10 + 0 + 1 = 61 for the first item and 62 for the second.
    HWND item = Descendant(window_, kRadios * 10 + index + 1);
    ASSERT_NE(item, nullptr);
    // The items are siblings of the group box, not its children, so their rectangles and the box's
    // share one origin and can be compared below.
    EXPECT_EQ(GetParent(item), GetParent(group));
    EXPECT_EQ(ClassOf(item), L"Button");
    // Not BS_AUTORADIOBUTTON: Windows does not clear the other items on a click with this style,
    // so the form has to move the check mark itself.
    EXPECT_EQ(GetWindowLongPtrW(item, GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
    EXPECT_EQ(TextOf(item), texts[index]);
    EXPECT_EQ(SendMessageW(item, BM_GETCHECK, 0, 0), index == 1 ? BST_CHECKED : BST_UNCHECKED);
    const gui::Rect r = RectInParent(item);
    // The box spans 60 to 110 from top to bottom, so an item has to start below 70 and end by 110.
    EXPECT_GT(r.top, box.top + 10) << "below the caption";
    EXPECT_LE(r.top + r.height, box.top + box.height);
    // The box starts at 10 and is 200 wide. With two columns the first item must stay within 10 to
    // 110 and the second within 110 to 210.
    EXPECT_GE(r.left, box.left + index * box.width / 2) << "one column per item";
    EXPECT_LE(r.left + r.width, box.left + (index + 1) * box.width / 2);
  }
  EXPECT_EQ(form_->ItemIndex(kRadios), 1);
}

TEST_F(ControlWindowsTest, KindsTakeTheirStylesFromTheirDescription) {
  const auto style = [&](int id) { return GetWindowLongPtrW(Descendant(window_, id), GWL_STYLE); };
  const auto exStyle = [&](int id) {
    return GetWindowLongPtrW(Descendant(window_, id), GWL_EXSTYLE);
  };
  // The button type is a number in the low bits, not a set of flags, so it is masked out and
  // compared whole. Testing single bits would confuse the types.
  EXPECT_EQ(style(kButton) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(style(kDisabledButton) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(style(kCheck) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(style(kFlatCheck) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(SendMessageW(Descendant(window_, kCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Descendant(window_, kFlatCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(style(kRadios) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_NE(style(kMemo) & ES_MULTILINE, 0);
  EXPECT_NE(style(kMemo) & ES_READONLY, 0);
  EXPECT_NE(style(kMemo) & WS_VSCROLL, 0);
  // Without either style a multi-line edit breaks lines at its width instead of scrolling
  // sideways.
  EXPECT_EQ(style(kMemo) & (ES_AUTOHSCROLL | WS_HSCROLL), 0) << "long lines wrap";
  EXPECT_EQ(style(kEdit) & ES_MULTILINE, 0);
  EXPECT_EQ(exStyle(kEdit) & WS_EX_CLIENTEDGE, 0) << "flat: no sunken edge";
  EXPECT_NE(exStyle(kMemo) & WS_EX_CLIENTEDGE, 0);
  EXPECT_NE(style(kProgress) & PBS_SMOOTH, 0);
  // TRUE asks for the lower limit of the range and FALSE for the upper one.
  EXPECT_EQ(SendMessageW(Descendant(window_, kProgress), PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageW(Descendant(window_, kProgress), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_NE(exStyle(kPanelLabel) & WS_EX_RTLREADING, 0);
  EXPECT_EQ(exStyle(kLabel) & WS_EX_RTLREADING, 0);
  // This style lets the Tab key reach the controls inside the panel; without it the dialog
  // keyboard handling treats the panel as a single control.
  EXPECT_NE(exStyle(kGradient) & WS_EX_CONTROLPARENT, 0);
}

TEST_F(ControlWindowsTest, TheFormHasTheExactClientSizeCaptionAndOwner) {
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. The size is
  // that of the client area, without the frame and caption.
  RECT client = {};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  EXPECT_EQ(TextOf(window_), L"Test form");
  EXPECT_EQ(GetWindow(window_, GW_OWNER), AppWindow());
  EXPECT_FALSE(IsWindowVisible(window_)) << "shown only by Show or ShowModal";
}

TEST_F(ControlWindowsTest, TheFormIsCentredOnTheDesktop) {
  RECT frame = {};
  GetWindowRect(window_, &frame);
  // Left plus right is twice the window's centre, which equals the screen width when centred. An
  // odd remainder costs one: a 407 wide window on a 1024 wide screen sits at 308 to 715, a sum of
  // 1023.
  EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
  EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
}

struct BorderCase {
  gui::Border border;
  bool stayOnTop;
  // An expectation, not an input: the border alone decides whether the system menu and its close
  // box are there.
  bool closeBox;
};
// gtest finds this through the type's namespace and uses it to describe the parameter; otherwise
// it would print raw bytes.
void PrintTo(const BorderCase& c, std::ostream* out) {
  *out << (c.border == gui::Border::kDialog ? "dialog" : "dialog without icons")
       << (c.stayOnTop ? ", on top" : "");
}

class FormBorderTest : public GuiTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(FormBorderTest, BorderAndStayOnTopShowInTheWindowStyles) {
  gui::FormSpec dialog = FormWith({}, 400, 125);
  dialog.border = GetParam().border;
  dialog.stayOnTop = GetParam().stayOnTop;
  const auto form = Create(dialog);
  const HWND window = Window(*form);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_NE(style & WS_CAPTION, 0);
  EXPECT_EQ((style & WS_SYSMENU) != 0, GetParam().closeBox);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(exStyle & WS_EX_DLGMODALFRAME, 0) << "a dialog frame, no icon";
  EXPECT_EQ((exStyle & WS_EX_TOPMOST) != 0, GetParam().stayOnTop);
  // The client area must keep the size asked for whichever frame surrounds it.
  RECT client = {};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 125);
}

// The last two rows differ only in staying on top, which shows that this setting does not bring
// the close box back.
INSTANTIATE_TEST_SUITE_P(Borders, FormBorderTest,
                         ::testing::Values(BorderCase{gui::Border::kDialog, true, true},
                                           BorderCase{gui::Border::kDialogNoIcons, true, false},
                                           BorderCase{gui::Border::kDialogNoIcons, false, false}));

TEST_F(GuiTest, ABitmapButtonShowsItsPictureAndKeepsItsText) {
  const auto form = Create(FormWith({{.id = 1,
                                      .kind = Kind::kButton,
                                      .rect = {137, 90, 125, 25},
                                      .text = u"Exit / خروج",
                                      .defaultButton = true,
                                      .cancelButton = true,
                                      .modalResult = gui::kMrOk,
                                      .tabOrder = 0,
                                      .doubleBuffered = true,
                                      .pictureResource = IDB_TEST_BUTTON_FACE}}));
  const HWND button = Descendant(Window(*form), 1);
  // With BS_BITMAP the button draws the picture in place of its text, but the text stays in the
  // window, where an outside driver can still find the button by it.
  EXPECT_NE(GetWindowLongPtrW(button, GWL_STYLE) & BS_BITMAP, 0);
  const auto face = reinterpret_cast<HBITMAP>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(face, nullptr);
  BITMAP bitmap = {};
  GetObjectW(face, sizeof(bitmap), &bitmap);
  // The picture keeps its own 55 by 13 pixels; it is not stretched to the 125 by 25 button.
  EXPECT_EQ(bitmap.bmWidth, 55);
  EXPECT_EQ(bitmap.bmHeight, 13);
  EXPECT_EQ(TextOf(button), L"Exit / خروج");
}

TEST_F(GuiTest, ControlIdsMustBeUniqueAndParentsMustBePanels) {
  EXPECT_THROW(Create(FormWith({{.id = 3}, {.id = 3}})), std::invalid_argument);
  // The second item's id is 3 * 10 + 1 + 1 = 32, which collides with the label's.
  EXPECT_THROW(
      Create(FormWith({{.id = 3, .kind = Kind::kRadioGroup, .items = {u"a", u"b"}}, {.id = 32}})),
      std::invalid_argument)
      << "32 is the id of the group's second item";
  // The same collision with the label first: item ids have to be checked against the controls made
  // before the group as well as after it.
  EXPECT_THROW(
      Create(FormWith({{.id = 32}, {.id = 3, .kind = Kind::kRadioGroup, .items = {u"a", u"b"}}})),
      std::invalid_argument)
      << "whichever comes first";
  // Control 1 exists but is a label, which cannot hold children; in the next line the parent does
  // not exist at all.
  EXPECT_THROW(Create(FormWith({{.id = 1}, {.id = 2, .parentId = 1}})), std::invalid_argument);
  EXPECT_THROW(Create(FormWith({{.id = 2, .parentId = 9}})), std::invalid_argument);
}

TEST_F(GuiTest, AFormGivesBackEveryGdiObjectItMade) {
  const auto gdiObjects = [] { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); };
  if (gdiObjects() == 0) GTEST_SKIP() << "the system does not count GDI objects (Wine answers 0)";
  Create(EveryKind());  // one first: the system keeps some objects once made
  const DWORD before = gdiObjects();
  {
    // The form is shown and painted so that objects made only while drawing are counted too. It
    // must be destroyed at the end of this scope, before the second count.
    const auto form = Create(EveryKind());
    form->Show();
    form->Repaint();
    ShowWindow(Window(*form), SW_HIDE);
  }
  EXPECT_EQ(gdiObjects(), before);
}

}  // namespace
}  // namespace kelvora::guitest
