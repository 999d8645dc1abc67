// A planted file: copied beside setup.exe under the name of a system tool (as an executable) or
// of a system library (as a DLL), it leaves a mark when it runs or is loaded, an empty file named
// after itself in C:\planted-marks\. A test that finds no mark knows the copy never ran.
#include <windows.h>

namespace {

void LeaveMark(HMODULE self) {
  wchar_t path[MAX_PATH] = {};
  if (GetModuleFileNameW(self, path, MAX_PATH) == 0) return;
  const wchar_t* name = path;
  for (const wchar_t* c = path; *c != L'\0'; ++c) {
    if (*c == L'\\' || *c == L'/') name = c + 1;
  }
  wchar_t mark[MAX_PATH] = L"C:\\planted-marks\\";
  CreateDirectoryW(mark, nullptr);
  if (lstrlenW(mark) + lstrlenW(name) >= MAX_PATH) return;
  lstrcatW(mark, name);
  const HANDLE file =
      CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

#ifdef KELVORA_PLANTED_LIBRARY
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
  return TRUE;
}
#else
int main() {
  LeaveMark(nullptr);
  return 0;
}
#endif
