/*
 * Reads, writes and temporarily removes keys under HKEY_LOCAL_MACHINE, adding the caller's view
 * flag to the access rights of each open or create. The two reading functions report failure as
 * false or nothing, while writing and SetAsideKey throw through Check. SetAsideKey holds a key's
 * values in memory from its constructor, which deletes the key, until PutBack, which the owner
 * must call because destruction restores nothing.
 */
#include "registry_views.h"

#include <cstdint>
#include <utility>

#include "driver/driver_error.h"

namespace kelvora::e2e {
namespace {

// Registry functions return their error code instead of setting the last error, so the code is
// taken from result.
void Check(LONG result, const char* what, const std::wstring& key) {
  if (result != ERROR_SUCCESS) {
    throw DriverError(std::string("cannot ") + what + " " + Utf8(key),
                      static_cast<std::uint32_t>(result));
  }
}

}  // namespace

bool MachineKeyInView(const std::wstring& key, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &handle) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

std::optional<std::wstring> MachineStringInView(const std::wstring& key, const std::wstring& name,
                                                REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &handle) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[1024] = {};
  // 2046 of the 2048 bytes are offered: up to 1022 characters stored with their NUL fit, and a
  // longer value fails the query and reads as nothing.
  DWORD bytes = sizeof value - sizeof(wchar_t);  // the terminating NUL stays in any case
  DWORD type = 0;
  const LONG result = RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::wstring(value);
}

void WriteMachineStringInView(const std::wstring& key, const std::wstring& name,
                              const std::wstring& value, REGSAM view) {
  HKEY handle = nullptr;
  Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view,
                        nullptr, &handle, nullptr),
        "create", key);
  // The size is in bytes and includes the NUL: "abc" is written as 8.
  const LONG result =
      RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  // Closed before Check, which may throw and would leave the handle open.
  RegCloseKey(handle);
  Check(result, "write a value of", key);
}

SetAsideKey::SetAsideKey(std::wstring key, REGSAM view) : key_(std::move(key)), view_(view) {
  HKEY handle = nullptr;
  Check(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ | view_, &handle), "open",
        key_);
  for (DWORD index = 0;; ++index) {
    wchar_t name[256] = {};
    // Set anew for each value, because RegEnumValueW overwrites it with the length of the name it
    // read.
    DWORD nameLength = 256;
    std::vector<BYTE> data(4096);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    if (RegEnumValueW(handle, index, name, &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    data.resize(size);
    values_.push_back({name, type, std::move(data)});
  }
  RegCloseKey(handle);
  // The handle is closed first, since a deleted key lingers until its last handle closes. Windows
  // refuses to delete a key that has subkeys, and Check then throws.
  Check(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), view_, 0), "delete", key_);
}

void SetAsideKey::PutBack() const {
  HKEY handle = nullptr;
  Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_,
                        nullptr, &handle, nullptr),
        "create", key_);
  LONG result = ERROR_SUCCESS;
  for (const Value& value : values_) {
    // After a failure the remaining values are skipped, so the first error is the one Check
    // reports.
    if (result == ERROR_SUCCESS) {
      result = RegSetValueExW(handle, value.name.c_str(), 0, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size()));
    }
  }
  RegCloseKey(handle);
  Check(result, "write a value of", key_);
}

}  // namespace kelvora::e2e
