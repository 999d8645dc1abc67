/*
 * Finds, measures and reads real windows through Win32 calls, so that a test checks what the
 * system shows instead of what a form says of itself. The fixture builds forms on one application
 * shared by the whole test program, and pumps its messages before checking that the application
 * window was left enabled. Form events go to a recorder that logs them and then runs the test's
 * own hook. Error boxes are answered from a timer callback, which reaches the live closer through
 * a file-level pointer, records the box and posts a click on its button.
 */
#include "gui_test_support.h"

#include <algorithm>

#include "platform/win32/scoped_handles.h"

namespace kelvora::guitest {
namespace {

struct DescendantSearch {
  int id;
  HWND found;
};

// EnumChildWindows also walks the children of children, so one pass reaches controls inside
// panels. Returning FALSE stops it, so the first window with the id wins.
BOOL CALLBACK MatchId(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DescendantSearch*>(param);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

// The timer callback gets no pointer of ours, so it finds the closer here. There is room for one
// closer at a time.
ErrorBoxCloser* activeCloser = nullptr;

struct BoxSearch {
  const std::vector<HWND>& answered;
  HWND found = nullptr;
};

BOOL CALLBACK MatchMessageBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  // An answered box can stay visible until its posted click is handled. Without the search in
  // `answered`, the next tick would record it a second time.
  if (!IsWindowVisible(window) || ClassOf(window) != L"#32770" ||
      std::find(search->answered.begin(), search->answered.end(), window) !=
          search->answered.end()) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

HWND Descendant(HWND form, int id) {
  DescendantSearch search{id, nullptr};
  EnumChildWindows(form, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

gui::Rect RectInParent(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  // A RECT has the layout of two POINTs, hence the count of 2; the null source window means screen
  // coordinates.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font = {};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectW(handle, sizeof(font), &font) == 0) {
    ADD_FAILURE() << "the window answers no font";
  }
  return font;
}

std::wstring RealizedFace(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return face;
}

bool HasVisibleStyle(HWND window) {
  return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

COLORREF PixelAt(HWND window, int x, int y) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
  POINT point = {x, y};
  ClientToScreen(window, &point);
  HDC dc = GetDC(nullptr);
  const COLORREF pixel = GetPixel(dc, point.x, point.y);
  ReleaseDC(nullptr, dc);
  return pixel;
}

void RecordingEvents::OnCreate() {
  log.push_back("create");
  if (onCreate) onCreate();
}

void RecordingEvents::OnClick(int controlId) {
  log.push_back("click " + std::to_string(controlId));
  if (onClick) onClick(controlId);
}

void RecordingEvents::OnChange(int controlId) {
  log.push_back("change " + std::to_string(controlId));
  if (onChange) onChange(controlId);
}

bool RecordingEvents::OnCloseQuery() {
  log.push_back("close?");
  return allowClose;
}

platform::win32::Win32Application& SharedApplication() {
  static platform::win32::Win32Application application;
  return application;
}

GuiTest::GuiTest() { app_.SetTitle(u"Kelvora GUI tests"); }

void GuiTest::TearDown() {
  // Whatever a failed test left behind must not reach the next one.
  Pump();
  EXPECT_TRUE(IsWindowEnabled(AppWindow())) << "the application window was left disabled";
}

std::unique_ptr<gui::Form> GuiTest::Create(const gui::FormSpec& form, gui::FormEvents& events) {
  return app_.CreateForm(form, events);
}

HWND GuiTest::Window(const gui::Form& form) { return platform::win32::ToHwnd(form.Handle()); }

HWND GuiTest::AppWindow() const { return platform::win32::ToHwnd(app_.Handle()); }

gui::FormSpec FormWith(std::vector<gui::ControlSpec> controls, int width, int height) {
  gui::FormSpec form;
  form.caption = u"Test form";
  form.clientWidth = width;
  form.clientHeight = height;
  form.controls = std::move(controls);
  return form;
}

ErrorBoxCloser::ErrorBoxCloser() {
  activeCloser = this;
  // With no window the system picks the timer's id, which the destructor needs. The callback runs
  // when a message loop on this thread dispatches WM_TIMER.
  timer_ = SetTimer(nullptr, 0, 20, OnTimer);
}

ErrorBoxCloser::~ErrorBoxCloser() {
  KillTimer(nullptr, timer_);
  activeCloser = nullptr;
}

void CALLBACK ErrorBoxCloser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (activeCloser == nullptr) return;
  BoxSearch search{activeCloser->answered_};
  EnumThreadWindows(GetCurrentThreadId(), MatchMessageBox, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return;
  HWND box = search.found;
  // LoadIconW gives the same shared handle for a system icon on each call, so comparing handles is
  // enough.
  const auto icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(box, 1088), STM_GETICON, 0, 0));
  activeCloser->boxes_.push_back({TextOf(box), TextOf(GetDlgItem(box, 0xFFFF)),
                                  GetWindow(box, GW_OWNER),
                                  icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)});
  activeCloser->answered_.push_back(box);
  // Posted so that this callback returns first and the box's own loop handles the click; the texts
  // had to be read before that.
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

}  // namespace kelvora::guitest
