// Farsi.exe of the sample payload. Setup starts it when Windows lacks the Persian locale; the
// sample's stand-in shows nothing and ends at once.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
