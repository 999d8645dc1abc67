// UnInst.exe of the sample product: the program group's uninstall link and the uninstall entry
// point at it. It only says what it is; it removes nothing.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr,
              L"This is the uninstaller stand-in of the Kelvora Dictionary sample product.\r\n"
              L"It removes nothing.",
              L"Kelvora Dictionary", MB_OK | MB_ICONINFORMATION);
  return 0;
}
