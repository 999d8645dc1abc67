#include "platform/win32/registry_win32.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

class Key final : public RegistryKey {
 public:
  explicit Key(HKEY key) : key_(key) {}
  ~Key() override { RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  std::u16string ReadString(const std::u16string& name) const override {
    const std::wstring valueName = Wide(name);
    std::vector<wchar_t> buffer(256);
    for (;;) {
      DWORD type = 0;
      DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      const LONG result = RegQueryValueExW(key_, valueName.c_str(), nullptr, &type,
                                           reinterpret_cast<BYTE*>(buffer.data()), &bytes);
      if (result == ERROR_MORE_DATA) {
        buffer.resize(bytes / sizeof(wchar_t) + 1);
        continue;
      }
      if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
      std::size_t length = bytes / sizeof(wchar_t);
      // Stored strings may or may not carry their terminating NUL.
      while (length > 0 && buffer[length - 1] == L'\0') --length;
      return FromWide(std::wstring_view(buffer.data(), length));
    }
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::OpenLocalMachineKey(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path).c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<Key>(key);
}

}  // namespace kelvora::platform::win32
