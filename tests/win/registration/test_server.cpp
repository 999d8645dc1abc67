// The DLLs the registration tests hand to the routines, built from this one file:
//   KELVORA_TEST_SERVER          a self-registering COM server of a class of its own
//                                (exports test_server.def)
//   KELVORA_TEST_PLAIN_LIBRARY   the same without "DllRegisterServer" (plain_library.def)
//   KELVORA_TEST_FAULT_ON_LOAD=n a server whose entry point fails when it is loaded: 1 reads
//                                from a null pointer, 2 reports failure, 3 raises an
//                                exception of its own (exports test_server.def)
//
// Every one records each process it is loaded into, by the executable's name, one per line in
// "<the DLL's path>.loads": so a test sees whether the registration tool ever loaded it.
#include <windows.h>

#include <olectl.h>

namespace {

constexpr wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\{6b1d4c2e-8f3a-4a57-b0e9-2d71c5f83a46}";
constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{6b1d4c2e-8f3a-4a57-b0e9-2d71c5f83a46}\\InprocServer32";

HMODULE self = nullptr;

// Appends the loading program's name and a line break to the DLL's record; errors are
// ignored (the test then misses the line and says so).
void RecordLoad() {
  wchar_t record[MAX_PATH + 8] = {};
  const DWORD length = GetModuleFileNameW(self, record, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  lstrcatW(record, L".loads");
  wchar_t program[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) return;
  const wchar_t* name = program;
  for (const wchar_t* c = program; *c != L'\0'; ++c) {
    if (*c == L'\\') name = c + 1;
  }
  char line[MAX_PATH * 3 + 2] = {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, line, MAX_PATH * 3, nullptr, nullptr);
  if (bytes <= 1) return;
  line[bytes - 1] = '\n';
  const HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(bytes), &written, nullptr);
  CloseHandle(file);
}

bool WriteDefaultValue(const wchar_t* subKey, const wchar_t* name, const wchar_t* text) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD bytes = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  self = instance;
  DisableThreadLibraryCalls(instance);
  RecordLoad();
#if KELVORA_TEST_FAULT_ON_LOAD == 1
  *static_cast<volatile int*>(nullptr) = 1;
#elif KELVORA_TEST_FAULT_ON_LOAD == 2
  return FALSE;
#elif KELVORA_TEST_FAULT_ON_LOAD == 3
  RaiseException(0xE04B5631, 0, 0, nullptr);
#endif
  return TRUE;
}

// The class key names this DLL as the class's in-process server.
STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
  const bool written = WriteDefaultValue(kClassKey, nullptr, L"Kelvora registration test") &&
                       WriteDefaultValue(kServerKey, nullptr, path) &&
                       WriteDefaultValue(kServerKey, L"ThreadingModel", L"Apartment");
  return written ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kClassKey);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// regsvr32 /i calls this after DllRegisterServer; without it the tool reports failure.
STDAPI DllInstall(BOOL, PCWSTR) { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return S_OK; }
