#include "platform/win32/application_win32.h"

#include <windows.h>

#include "platform/win32/gui/form_window.h"
#include "platform/win32/gui/message_loop.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KelvoraSetupApplication";

bool IsOwnedBy(HWND window, HWND app) {
  for (HWND owner = GetWindow(window, GW_OWNER); owner != nullptr;
       owner = GetWindow(owner, GW_OWNER)) {
    if (owner == app) return true;
  }
  return false;
}

// The window that should face the user when the program is brought forward: the one of its
// windows that was active last (a dialog, a message box or the wizard). That is the one on
// top: the system keeps owned windows above their owner and the one activated last above the
// others. (GetLastActivePopup cannot tell it here: once the application window itself is
// active, it answers the application window.)
HWND FrontWindow(HWND app) {
  for (HWND window = GetWindow(app, GW_HWNDFIRST); window != nullptr;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (IsOwnedBy(window, app) && IsWindowVisible(window) && IsWindowEnabled(window)) {
      return window;
    }
  }
  return nullptr;
}

void ActivateLastPopup(HWND app) {
  HWND front = FrontWindow(app);
  if (front == nullptr) return;
  if (IsIconic(front)) ShowWindow(front, SW_RESTORE);  // minimised on its own
  SetForegroundWindow(front);
}

LRESULT CALLBACK ApplicationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) ActivateLastPopup(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_RESTORE) {
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        ShowOwnedPopups(window, TRUE);
        ActivateLastPopup(window);
        return result;
      }
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowOwnedPopups(window, FALSE);
      break;
    case WM_SIZE:
      // A restore from outside (another copy's ShowWindow) arrives here, not as a command.
      if (wParam == SIZE_RESTORED) ShowOwnedPopups(window, TRUE);
      break;
    case WM_CLOSE:
      // The program's windows decide themselves whether they close.
      if (HWND front = FrontWindow(window); front != nullptr) PostMessageW(front, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring DefaultTitle() {
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  std::wstring title(path);
  if (const auto slash = title.find_last_of(L"\\:"); slash != std::wstring::npos) {
    title.erase(0, slash + 1);
  }
  if (const auto dot = title.find_last_of(L'.'); dot != std::wstring::npos) title.erase(dot);
  return title;
}

}  // namespace

struct Win32Application::Window {
  UniqueWindow handle;
  bool terminated = false;
};

Win32Application::Win32Application(ApplicationWindow shown) : window_(std::make_unique<Window>()) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ApplicationWndProc;
  wc.hInstance = instance;
  // The icon's own images at the sizes the system shows (they grow with the display scale),
  // rather than one of them stretched.
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    RaiseLastOsError();
  }
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  window_->handle.Reset(
      CreateWindowExW(0, kClassName, DefaultTitle().c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                      0, 0, nullptr, nullptr, instance, nullptr));
  if (!window_->handle) RaiseLastOsError();
  if (shown == ApplicationWindow::kShown) ShowWindow(window_->handle.Get(), SW_SHOWNORMAL);
}

Win32Application::~Win32Application() = default;

WindowHandle Win32Application::Handle() const { return FromHwnd(window_->handle.Get()); }

void Win32Application::Initialize() {}

void Win32Application::SetTitle(const std::u16string& title) {
  SetWindowTextW(window_->handle.Get(), Wide(title).c_str());
}

std::u16string Win32Application::Title() const {
  const int length = GetWindowTextLengthW(window_->handle.Get());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window_->handle.Get(), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return FromWide(text);
}

}  // namespace kelvora::platform::win32

namespace kelvora::platform::win32 {

std::unique_ptr<gui::Form> Win32Application::CreateForm(const gui::FormSpec& form,
                                                        gui::FormEvents& events) {
  return std::make_unique<win32::forms::FormWindow>(form, events, *this, handlerErrorBoxes_);
}

void Win32Application::Run() {
  MSG msg;
  while (!window_->terminated) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      window_->terminated = true;
      break;
    }
    win32::forms::DispatchThreadMessage(msg);
  }
}

void Win32Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      window_->terminated = true;
      break;
    }
    win32::forms::DispatchThreadMessage(msg);
  }
}

void Win32Application::Terminate() { PostQuitMessage(0); }

bool Win32Application::Terminated() const { return window_->terminated; }

}  // namespace kelvora::platform::win32
