#include "driver/window.h"

namespace kelvora::e2e {
namespace {

struct Search {
  DWORD processId;
  const WindowFilter* filter;
  std::vector<Window> found;
};

bool Passes(const Window& window, const WindowFilter& filter) {
  if (filter.visibleOnly && !window.IsVisible()) return false;
  if (filter.className && window.ClassName() != *filter.className) return false;
  if (filter.caption && window.Text() != *filter.caption) return false;
  return true;
}

BOOL CALLBACK CollectWindow(HWND handle, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  const Window window(handle);
  if (window.ProcessId() == search.processId && Passes(window, *search.filter)) {
    search.found.push_back(window);
  }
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

bool Window::IsVisible() const { return IsWindowVisible(handle_) != FALSE; }

bool Window::IsEnabled() const { return IsWindowEnabled(handle_) != FALSE; }

RECT Window::ScreenRect() const {
  RECT rect = {};
  GetWindowRect(handle_, &rect);
  return rect;
}

std::optional<Window> Window::Child(int id) const {
  if (HWND child = GetDlgItem(handle_, id)) return Window(child);
  return std::nullopt;
}

std::vector<Window> TopLevelWindows(DWORD processId, const WindowFilter& filter) {
  Search search{processId, &filter, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::optional<Window> WaitForTopLevelWindow(DWORD processId, const WindowFilter& filter,
                                            Duration timeout) {
  return WaitFor(
      [&]() -> std::optional<Window> {
        std::vector<Window> windows = TopLevelWindows(processId, filter);
        if (windows.empty()) return std::nullopt;
        return windows.front();
      },
      timeout);
}

}  // namespace kelvora::e2e
