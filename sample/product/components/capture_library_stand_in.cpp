// Stand-in for one of the five capture components that are plain libraries (WMonitor.dll,
// WCapture.dll, WCustom.dll, WHook.dll, TCCons.dll): a DLL that loads and does nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
