// The sample product's main program, the one Setup.ini names as LinkExe: a window titled after
// the product with one line of text. The demo starts it from the wizard's finish page.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"KelvoraSampleMain";
constexpr wchar_t kTitle[] = L"Kelvora Dictionary";
constexpr wchar_t kLine[] = L"Kelvora Dictionary (sample product) is installed and running.";

void Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  // Keeps the text from painting a box in the DC's background colour over the window's own
  // background.
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // DT_VCENTER works only together with DT_SINGLELINE; -1 lets the call measure the
  // null-terminated text.
  DrawTextW(dc, kLine, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The DC gets its earlier font back before EndPaint; the stock font needs no deletion.
  SelectObject(dc, old);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    // Without this the message loop would go on waiting after the window is gone.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus one, so that index 0 is not taken for a null
  // brush: COLOR_WINDOW is 5, stored as 6.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) return 1;

  HWND window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 480, 160, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message{};
  // GetMessageW answers 0 for WM_QUIT and -1 for an error, so the test is for more than zero.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
