/*
 * Reads windows of another process through their bare handles and finds them by enumeration.
 * Nothing is cached: a reading asks the system again, so two calls in a row may see different
 * states. A search runs from TopLevelWindows through EnumWindows into CollectWindow, which keeps
 * what Passes accepts, and WaitForTopLevelWindow repeats that search until its deadline. SentText
 * and IsChecked send messages that the window's own thread must answer, which is why they take a
 * timeout.
 */
#include "driver/window.h"

namespace kelvora::e2e {
namespace {

// Travels through EnumWindows as its LPARAM. The filter is only borrowed: EnumWindows returns
// after its last callback, so the caller's filter outlives each use.
struct Search {
  DWORD processId;
  const WindowFilter* filter;
  std::vector<Window> found;
};

// The set conditions must all hold. A caption set to an empty string is still a condition and
// takes only windows without text, unlike an unset caption.
bool Passes(const Window& window, const WindowFilter& filter) {
  if (filter.visibleOnly && !window.IsVisible()) return false;
  if (filter.className && window.ClassName() != *filter.className) return false;
  if (filter.caption && window.Text() != *filter.caption) return false;
  return true;
}

BOOL CALLBACK CollectWindow(HWND handle, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  const Window window(handle);
  // The process is compared first, so class and caption are read only for windows of the program
  // under test.
  if (window.ProcessId() == search.processId && Passes(window, *search.filter)) {
    search.found.push_back(window);
  }
  // TRUE asks for the next window whether or not this one was taken; FALSE would end the
  // enumeration here.
  return TRUE;
}

}  // namespace

bool Window::Exists() const { return IsWindow(handle_) != FALSE; }

DWORD Window::ProcessId() const {
  DWORD id = 0;
  if (GetWindowThreadProcessId(handle_, &id) == 0) return 0;
  return id;
}

std::wstring Window::Text() const {
  const int length = GetWindowTextLengthW(handle_);
  if (length <= 0) return {};
  // One character more than the length, for the terminating NUL: "Error" needs 6. The reported
  // length may exceed the real one and the text may change between the calls, so the count
  // actually copied sets the final size.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::wstring Window::SentText(Duration timeout) const {
  const auto wait = static_cast<UINT>(timeout.count());
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(handle_, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, wait, &length) ||
      length == 0) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  // The system carries WM_GETTEXT's buffer across processes, so a pointer into this process works.
  // The size passed includes the NUL, the count answered does not.
  if (!SendMessageTimeoutW(handle_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, wait, &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

std::wstring Window::ClassName() const {
  wchar_t name[256] = {};
  const int length = GetClassNameW(handle_, name, static_cast<int>(std::size(name)));
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

DWORD Window::ThreadId() const { return GetWindowThreadProcessId(handle_, nullptr); }

DWORD Window::Style() const { return static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)); }

bool Window::IsVisible() const { return IsWindowVisible(handle_) != FALSE; }

bool Window::IsEnabled() const { return IsWindowEnabled(handle_) != FALSE; }

bool Window::IsMinimized() const { return IsIconic(handle_) != FALSE; }

bool Window::IsChecked(Duration timeout) const {
  DWORD_PTR state = 0;
  // Two results are checked: the return value says whether the window answered, `state` holds the
  // answer. A three-state button in its indeterminate state counts as not checked.
  return SendMessageTimeoutW(handle_, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(timeout.count()), &state) != 0 &&
         state == BST_CHECKED;
}

RECT Window::ScreenRect() const {
  // Zeroed first, so a window that is gone gives an empty rectangle and not stray values.
  RECT rect = {};
  GetWindowRect(handle_, &rect);
  return rect;
}

SIZE Window::ClientSize() const {
  RECT client = {};
  GetClientRect(handle_, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

// The style decides, because GetParent answers the owner for an owned popup, and a message box
// would then be placed relative to its owner.
RECT Window::RectInParent() const {
  RECT rect = ScreenRect();
  // A top-level window's parent, for MapWindowPoints, is the desktop: screen coordinates.
  const HWND parent = (Style() & WS_CHILD) != 0 ? GetParent(handle_) : nullptr;
  // The RECT is passed as two points, its corners. A child at screen x 110 in a client area that
  // starts at x 100 gets left 10; with a null parent the coordinates stay as they are.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<Window> Window::Child(int id) const {
  if (HWND child = GetDlgItem(handle_, id)) return Window(child);
  return std::nullopt;
}

std::optional<Window> Window::Descendant(int id) const {
  struct Look {
    int id;
    HWND found;
  } look{id, nullptr};
  // EnumChildWindows visits every depth, parents before their children.
  EnumChildWindows(
      handle_,
      [](HWND child, LPARAM context) CALLBACK -> BOOL {
        auto& l = *reinterpret_cast<Look*>(context);
        // Returning FALSE at the first match keeps a later window with the same id from replacing
        // it. A panel that carries the id itself wins over a control inside it.
        if (GetDlgCtrlID(child) != l.id) return TRUE;
        l.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&look));
  if (look.found == nullptr) return std::nullopt;
  return Window(look.found);
}

std::optional<Window> Window::Owner() const {
  if (HWND owner = GetWindow(handle_, GW_OWNER)) return Window(owner);
  return std::nullopt;
}

std::optional<Window> Window::KeyboardFocus() const {
  GUITHREADINFO info = {};
  // GetGUIThreadInfo fails unless the structure's size is filled in first.
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(ThreadId(), &info) || info.hwndFocus == nullptr) return std::nullopt;
  return Window(info.hwndFocus);
}

std::vector<Window> TopLevelWindows(DWORD processId, const WindowFilter& filter) {
  Search search{processId, &filter, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::optional<Window> ForegroundWindow() {
  if (HWND window = GetForegroundWindow()) return Window(window);
  return std::nullopt;
}

std::optional<Window> WaitForTopLevelWindow(DWORD processId, const WindowFilter& filter,
                                            Duration timeout) {
  // Even a timeout of zero searches at least once, since WaitUntil tries before it looks at the
  // clock. Of several matches the front one, topmost in z-order, is taken.
  return WaitFor(
      [&]() -> std::optional<Window> {
        std::vector<Window> windows = TopLevelWindows(processId, filter);
        if (windows.empty()) return std::nullopt;
        return windows.front();
      },
      timeout);
}

}  // namespace kelvora::e2e
