/*
 * Recognises Wine by a function its ntdll exports and writes a Wine setting for one program under
 * HKEY_CURRENT_USER. SetWineUnmanagedWindows asks IsRunningUnderWine first, so on Windows the
 * registry stays untouched. RegistryKey holds the open key for the time of the write and turns
 * failures into DriverError.
 */
#include "driver/wine.h"

#include <windows.h>

#include <string>

#include "driver/driver_error.h"

namespace kelvora::e2e {
namespace {

// Owns the key handle. Copying is deleted because two copies would close the same handle twice.
class RegistryKey {
 public:
  explicit RegistryKey(const std::wstring& path) {
    // Creates the missing levels of the path or opens the key that is there. When this throws, the
    // destructor does not run, so no handle is closed that was never opened.
    const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                           KEY_SET_VALUE, nullptr, &key_, nullptr);
    if (status != ERROR_SUCCESS) throw DriverError("cannot open HKCU\\" + Utf8(path), status);
  }
  ~RegistryKey() { RegCloseKey(key_); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  void SetText(const wchar_t* name, std::wstring_view value) {
    const std::wstring data(value);
    // REG_SZ data is counted in bytes with its terminating NUL: "N" gives (1 + 1) * 2 = 4.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (status != ERROR_SUCCESS) throw DriverError("cannot write a registry value", status);
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool IsRunningUnderWine() {
  // Wine's ntdll exports its version; Windows' does not.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void SetWineUnmanagedWindows(std::wstring_view executableName) {
  if (!IsRunningUnderWine()) return;
  // The program's name is one level of the path, as in AppDefaults\setup.exe\X11 Driver.
  RegistryKey key(L"Software\\Wine\\AppDefaults\\" + std::wstring(executableName) +
                  L"\\X11 Driver");
  key.SetText(L"Managed", L"N");
}

}  // namespace kelvora::e2e
