// Stand-in for one of the two capture components that are COM servers (WCaptureX.dll,
// WMonitorX.dll), so that the sample's installation registers and unregisters real servers.
// Registering writes the class key of the stand-in's class id with this DLL as its in-process
// server; unregistering removes that key. It serves no objects.
//
// Built once per server; the build gives the class id and the name:
//   KELVORA_SAMPLE_CLSID  L"{...}"    KELVORA_SAMPLE_NAME  L"WCaptureX"
#include <windows.h>

#include <olectl.h>

namespace {

constexpr wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\" KELVORA_SAMPLE_CLSID;
constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\" KELVORA_SAMPLE_CLSID L"\\InprocServer32";
constexpr wchar_t kDescription[] =
    L"Kelvora sample capture component stand-in " KELVORA_SAMPLE_NAME;

// The full path of this DLL; false when it cannot be read.
bool ModulePath(wchar_t (&path)[MAX_PATH]) {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&ModulePath), &self)) {
    return false;
  }
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  return length > 0 && length < MAX_PATH;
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

STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  if (!ModulePath(path)) return SELFREG_E_CLASS;
  const bool written = WriteDefaultValue(kClassKey, nullptr, kDescription) &&
                       WriteDefaultValue(kServerKey, nullptr, path) &&
                       WriteDefaultValue(kServerKey, L"ThreadingModel", L"Apartment");
  return written ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kClassKey);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// regsvr32 /i calls this after DllRegisterServer; there is nothing more to install.
STDAPI DllInstall(BOOL, PCWSTR) { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return S_OK; }
