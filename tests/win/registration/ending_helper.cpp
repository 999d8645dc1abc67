// A program that ends by itself: `ending_helper <milliseconds> <record file> <exit code>`
// sleeps that long, then writes its current folder (UTF-16, no terminator) to the record file
// and ends with the exit code given. The record shows that it ran, where, and that it had
// finished its work before a wait on it ended.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 1;
  Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
  const HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, folder, length * sizeof(wchar_t), &written, nullptr);
  CloseHandle(file);
  return static_cast<int>(std::wcstoul(argv[3], nullptr, 10));
}
