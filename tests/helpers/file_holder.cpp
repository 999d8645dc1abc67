// A running program that holds a file open, as a program using a DLL does: opened for reading,
// shared for reading only, so that the file cannot be deleted, renamed or written meanwhile.
//
//   file_holder.exe <file> <event> [seconds]
//
// Once the file is open it signals the named event (made by the test), then keeps the file
// until it is ended, or at most `seconds` (default 120) so that no test leaves it behind.
// Exit code 1 when the file cannot be opened or the event not signalled.
#include <windows.h>

#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (opened == nullptr || !SetEvent(opened)) return 1;
  CloseHandle(opened);
  const int seconds = argc > 3 ? _wtoi(argv[3]) : 120;
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 120) * 1000U);
  CloseHandle(file);
  return 0;
}
