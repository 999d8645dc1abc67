// ShowModal: what ends it and with which result, what it does to the other windows of the
// program meanwhile; and Show, the application's main form.
#include "gui_test_support.h"

#include "platform/win32/scoped_handles.h"

namespace kelvora::guitest {
namespace {

using gui::Kind;
using Log = std::vector<std::string>;

enum Id : int { kRadios = 1, kEdit, kExit, kOk, kRetry };

// The language dialog's keys and buttons, with an Exit whose result differs from the one a
// close gives, so that the two cannot be mistaken.
constexpr int kExitResult = 5;
constexpr int kRetryResult = 4;

// The cases lean on this layout. Tab goes from the radio group to the edit, Exit, OK and Retry, so
// two Tabs reach Exit. OK is the default button and Exit the cancel button; Retry is neither, so
// Enter in the edit or Escape cannot give its result.
gui::FormSpec Dialog() {
  gui::FormSpec form = FormWith(
      {
          {.id = kRadios,
           .kind = Kind::kRadioGroup,
           .rect = {11, 10, 378, 60},
           .text = u" Language / زبان ",
           .tabOrder = 0,
           .items = {u"Persian", u"English"},
           .columns = 2,
           .itemIndex = 0},
          {.id = kEdit, .kind = Kind::kEdit, .rect = {11, 80, 200, 19}, .tabOrder = 1},
          {.id = kExit,
           .kind = Kind::kButton,
           .rect = {70, 141, 125, 25},
           .text = u"Exit",
           .cancelButton = true,
           .modalResult = kExitResult,
           .tabOrder = 2},
          {.id = kOk,
           .kind = Kind::kButton,
           .rect = {204, 141, 125, 25},
           .text = u"OK",
           .defaultButton = true,
           .modalResult = gui::kMrOk,
           .tabOrder = 3},
          {.id = kRetry,
           .kind = Kind::kButton,
           .rect = {300, 80, 75, 25},
           .text = u"&Retry",
           .modalResult = kRetryResult,
           .tabOrder = 4},
      },
      400, 175);
  form.stayOnTop = true;
  return form;
}

struct ModalCase {
  const char* name;
  // Posted before ShowModal; the modal loop handles them once the form is up.
  std::function<void(HWND form)> post;
  int result;
};
void PrintTo(const ModalCase& c, std::ostream* out) { *out << c.name; }

void PostKey(HWND target, WORD key) { PostMessageW(target, WM_KEYDOWN, key, 0); }

class ModalEndTest : public GuiTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalEndTest, TheModalLoopEndsWithTheResultOfWhatEndedIt) {
  const auto form = Create(Dialog());
  const HWND window = Window(*form);
  // ShowModal does not return before something ends it, so the input has to be queued first.
  GetParam().post(window);
  EXPECT_EQ(form->ShowModal(), GetParam().result);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowEnabled(AppWindow()));
}

// Bit 29 of the WM_SYSCHAR parameter says that Alt is held, and the lower-case r still matches the
// R in &Retry.
INSTANTIATE_TEST_SUITE_P(
    Endings, ModalEndTest,
    ::testing::Values(
        ModalCase{"ClickOnOk", [](HWND f) { PostMessageW(Descendant(f, kOk), BM_CLICK, 0, 0); },
                  gui::kMrOk},
        ModalCase{"ClickOnExit", [](HWND f) { PostMessageW(Descendant(f, kExit), BM_CLICK, 0, 0); },
                  kExitResult},
        ModalCase{"EscapePressesTheCancelButton",
                  [](HWND f) { PostKey(Descendant(f, kEdit), VK_ESCAPE); }, kExitResult},
        ModalCase{"EnterPressesTheDefaultButton",
                  [](HWND f) { PostKey(Descendant(f, kEdit), VK_RETURN); }, gui::kMrOk},
        ModalCase{"EnterPressesTheFocusedButton",
                  [](HWND f) {
                    // From the radio group: Tab to the edit, Tab to Exit, Enter.
                    PostKey(f, VK_TAB);
                    PostKey(f, VK_TAB);
                    // With the focus on Exit, Enter gives Exit's result and not that of the
                    // default button, OK.
                    PostKey(f, VK_RETURN);
                  },
                  kExitResult},
        ModalCase{"AltLetterPressesTheButtonWithThatAccelerator",
                  [](HWND f) { PostMessageW(f, WM_SYSCHAR, L'r', 1 << 29); }, kRetryResult},
        ModalCase{"CloseBox", [](HWND f) { PostMessageW(f, WM_CLOSE, 0, 0); }, gui::kMrCancel},
        ModalCase{"SystemClose", [](HWND f) { PostMessageW(f, WM_SYSCOMMAND, SC_CLOSE, 0); },
                  gui::kMrCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, EnterAndEscapeLeaveADisabledButtonAlone) {
  const auto form = Create(Dialog());
  const HWND window = Window(*form);
  form->SetEnabled(kOk, false);
  form->SetVisible(kExit, false);
  // Enter finds OK disabled and Escape finds Exit hidden, so both do nothing. The click on Retry,
  // queued last, ends the loop; kMrOk or kExitResult would show that one of the keys got through.
  PostKey(Descendant(window, kEdit), VK_RETURN);
  PostKey(Descendant(window, kEdit), VK_ESCAPE);
  PostMessageW(Descendant(window, kRetry), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ShowModal(), kRetryResult);
}

TEST_F(GuiTest, WhileModalTheOtherWindowsOfTheProgramAreDisabled) {
  // Declared before the main form so that it outlives it, and separate from events_, whose onClick
  // below belongs to the dialog.
  gui::FormEvents noEvents;
  const auto mainForm = Create(FormWith({}), noEvents);
  ShowWindow(Window(*mainForm), SW_SHOWNA);
  const auto form = Create(Dialog());
  // Each starts as the opposite of what is expected, so the test fails if the handler never runs.
  bool appEnabled = true;
  bool mainFormEnabled = true;
  bool dialogEnabled = false;
  // The state has to be sampled inside the loop, since by the time ShowModal returns the windows
  // are enabled again.
  events_.onClick = [&](int) {
    appEnabled = IsWindowEnabled(AppWindow()) != FALSE;
    mainFormEnabled = IsWindowEnabled(Window(*mainForm)) != FALSE;
    dialogEnabled = IsWindowEnabled(Window(*form)) != FALSE;
  };
  PostMessageW(Descendant(Window(*form), kOk), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ShowModal(), gui::kMrOk);
  EXPECT_FALSE(appEnabled);
  EXPECT_FALSE(mainFormEnabled);
  EXPECT_TRUE(dialogEnabled);
  EXPECT_TRUE(IsWindowEnabled(AppWindow()));
  EXPECT_TRUE(IsWindowEnabled(Window(*mainForm)));
  ShowWindow(Window(*mainForm), SW_HIDE);
}

TEST_F(GuiTest, WhenOnCloseQueryRefusesTheFormStaysOpen) {
  const auto form = Create(Dialog());
  const HWND window = Window(*form);
  events_.allowClose = false;
  bool visibleAfterClose = false;
  // Sampled at the click: ending the loop hides the form, so a check after ShowModal could not
  // tell whether the refused close had left it open.
  events_.onClick = [&](int) { visibleAfterClose = IsWindowVisible(window) != FALSE; };
  PostMessageW(window, WM_CLOSE, 0, 0);
  PostMessageW(Descendant(window, kOk), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ShowModal(), gui::kMrOk);
  // One "close?" for the refused WM_CLOSE and none for the click: a button's modal result does not
  // ask OnCloseQuery.
  EXPECT_EQ(events_.log, (Log{"create", "close?", "click " + std::to_string(kOk)}));
  EXPECT_TRUE(visibleAfterClose);
}

TEST_F(GuiTest, AQuitMessageEndsTheModalLoopAndIsLeftForTheApplicationsLoop) {
  const auto form = Create(Dialog());
  // Queued before the loop starts. The modal loop answers with kMrCancel, and the quit message
  // must still be there afterwards with its exit code, 3, for the outer loop to end too.
  PostQuitMessage(3);
  EXPECT_EQ(form->ShowModal(), gui::kMrCancel);
  MSG msg = {};
  // Removed here as well as checked: the application is shared, and a quit message left behind
  // would reach the pump in TearDown.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(GuiTest, AFormCanBeShownModallyAgain) {
  const auto form = Create(Dialog());
  PostMessageW(Descendant(Window(*form), kExit), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ShowModal(), kExitResult);
  // The second run must give its own result; one kept from the first would be kExitResult.
  PostMessageW(Descendant(Window(*form), kOk), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ShowModal(), gui::kMrOk);
}

// The main form: Show, and a close that ends the application's loop. An application of its
// own, since its end cannot be undone.
TEST(MainFormTest, ShowMakesItTheApplicationsWindowAndClosingItEndsTheLoop) {
  platform::win32::Win32Application app;
  // The recorder and the application are declared before the form, so the form is destroyed first.
  RecordingEvents events;
  const auto form = app.CreateForm(FormWith({}), events);
  const HWND window = platform::win32::ToHwnd(form->Handle());
  form->Show();
  app.ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), platform::win32::ToHwnd(app.Handle()));
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0)
      << "the taskbar button is the application window's";
  EXPECT_EQ(GetForegroundWindow(), window);

  // Activating the application window (its taskbar button, another copy of the program)
  // brings the form forward, restored when it was minimised on its own.
  for (bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "form minimised" : "form behind");
    if (minimized) ShowWindow(window, SW_MINIMIZE);
    // The application window is given the foreground in both rounds, and must pass it on to its
    // form.
    SetForegroundWindow(platform::win32::ToHwnd(app.Handle()));
    app.ProcessMessages();
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_FALSE(IsIconic(window));
  }

  // The refused close comes first, because the accepted one terminates the application and that
  // cannot be taken back.
  events.allowClose = false;
  PostMessageW(window, WM_CLOSE, 0, 0);
  app.ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(app.Terminated());

  events.allowClose = true;
  PostMessageW(window, WM_CLOSE, 0, 0);
  app.ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(app.Terminated());
}

}  // namespace
}  // namespace kelvora::guitest
