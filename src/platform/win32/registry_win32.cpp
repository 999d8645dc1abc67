#include "platform/win32/registry_win32.h"

#include <windows.h>

#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_libraries.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = Scoped<HKEY, RegistryKeyTraits>;

constexpr RegistryView kOwnView = sizeof(void*) == 8 ? RegistryView::k64Bit : RegistryView::k32Bit;

// Whether this 32-bit process runs on 64-bit Windows. IsWow64Process came with XP SP2: looked up.
bool RunsOn64BitWindows() {
  if constexpr (kOwnView == RegistryView::k64Bit) return true;
  using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64Process =
      LoadedFunction<IsWow64ProcessFunction>(L"kernel32.dll", "IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64Process != nullptr && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The access flag that names `view`: none for the program's own view, which every Windows
// understands (Windows 2000 refuses the KEY_WOW64_ flags; a 32-bit XP ignores them).
REGSAM ViewFlag(RegistryView view) {
  if (view == kOwnView) return 0;
  return view == RegistryView::k64Bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

// RegDeleteKeyW deletes in the program's own view whatever view the key was opened in;
// RegDeleteKeyExW, which names the view, came with XP x64 and Vista: looked up. A system
// without it has no other view to delete in.
LONG DeleteKeyInView(HKEY parent, const std::wstring& name, REGSAM viewFlag) {
  if (viewFlag == 0) return RegDeleteKeyW(parent, name.c_str());
  using RegDeleteKeyExFunction = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
  const auto deleteKeyEx =
      LoadedFunction<RegDeleteKeyExFunction>(L"advapi32.dll", "RegDeleteKeyExW");
  if (deleteKeyEx == nullptr) return ERROR_CALL_NOT_IMPLEMENTED;
  return deleteKeyEx(parent, name.c_str(), viewFlag, 0);
}

class Key final : public RegistryKey {
 public:
  Key(UniqueRegistryKey key, bool changed, REGSAM viewFlag)
      : key_(std::move(key)), changed_(changed), viewFlag_(viewFlag) {}
  // Flushed before key_ closes it.
  ~Key() override {
    if (changed_) RegFlushKey(key_.Get());
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  std::u16string ReadString(const std::u16string& name) const override {
    const std::wstring valueName = Wide(name);
    std::vector<wchar_t> buffer(256);
    for (;;) {
      DWORD type = 0;
      DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      const LONG result = RegQueryValueExW(key_.Get(), valueName.c_str(), nullptr, &type,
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

  void WriteString(const std::u16string& name, const std::u16string& value) override {
    const std::wstring data = Wide(value);
    // The terminating NUL is stored with the string, as readers of REG_SZ expect.
    const LONG result = RegSetValueExW(key_.Get(), Wide(name).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()),
                                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (result != ERROR_SUCCESS) RaiseOsError(static_cast<std::uint32_t>(result));
    changed_ = true;
  }

  void WriteDword(const std::u16string& name, std::uint32_t value) override {
    const DWORD data = value;
    const LONG result = RegSetValueExW(key_.Get(), Wide(name).c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&data), sizeof data);
    if (result != ERROR_SUCCESS) RaiseOsError(static_cast<std::uint32_t>(result));
    changed_ = true;
  }

  std::unique_ptr<RegistryKey> CreateSubkey(const std::u16string& name) override;

  std::vector<std::u16string> SubkeyNames() const override {
    std::vector<std::u16string> names;
    // Registry key names are at most 255 characters.
    std::vector<wchar_t> buffer(256);
    for (DWORD index = 0;; ++index) {
      DWORD length = static_cast<DWORD>(buffer.size());
      if (RegEnumKeyExW(key_.Get(), index, buffer.data(), &length, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS) {
        return names;
      }
      names.push_back(FromWide(std::wstring_view(buffer.data(), length)));
    }
  }

  bool IsEmpty() const override {
    DWORD subkeys = 0;
    DWORD values = 0;
    return RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                            &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
  }

  bool DeleteValue(const std::u16string& name) override {
    const LONG result = RegDeleteValueW(key_.Get(), Wide(name).c_str());
    if (result == ERROR_SUCCESS) changed_ = true;
    return Gone(result);
  }

  // RegDeleteKeyW refuses a key with subkeys, which is what keeps another product's keys.
  bool DeleteSubkey(const std::u16string& name) override {
    const LONG result = DeleteKeyInView(key_.Get(), Wide(name), viewFlag_);
    if (result == ERROR_SUCCESS) changed_ = true;
    return Gone(result);
  }

  SystemFailure LastFailure() const override {
    return {.code = lastError_, .text = SystemErrorText(lastError_)};
  }

 private:
  // Whether a deletion leaves its value or key gone; keeps the reason when it does not.
  bool Gone(LONG result) {
    if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) return true;
    lastError_ = static_cast<std::uint32_t>(result);
    return false;
  }

  UniqueRegistryKey key_;
  bool changed_;
  // The view the key was opened in, as its access flag: kept for the keys below it.
  REGSAM viewFlag_;
  std::uint32_t lastError_ = 0;
};

// Opens `path` below `parent`, creating every missing key on the way; raises OsError when it
// cannot. `created` tells whether the last key was new.
std::unique_ptr<RegistryKey> OpenCreating(HKEY parent, const std::u16string& path, REGSAM viewFlag,
                                          bool& created) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG result =
      RegCreateKeyExW(parent, Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS | viewFlag, nullptr, &key, &disposition);
  if (result != ERROR_SUCCESS) RaiseOsError(static_cast<std::uint32_t>(result));
  created = disposition == REG_CREATED_NEW_KEY;
  return std::make_unique<Key>(UniqueRegistryKey(key), created, viewFlag);
}

std::unique_ptr<RegistryKey> Key::CreateSubkey(const std::u16string& name) {
  bool created = false;
  std::unique_ptr<RegistryKey> subkey = OpenCreating(key_.Get(), name, viewFlag_, created);
  // A new subkey changes this key too.
  changed_ = changed_ || created;
  return subkey;
}

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::OpenLocalMachineKey(const std::u16string& path) {
  return OpenLocalMachineKeyIn(kOwnView, path);
}

std::unique_ptr<RegistryKey> Win32Registry::CreateLocalMachineKey(const std::u16string& path) {
  bool created = false;
  return OpenCreating(HKEY_LOCAL_MACHINE, path, 0, created);
}

std::vector<RegistryView> Win32Registry::Views() const {
  if (!RunsOn64BitWindows()) return {RegistryView::k32Bit};
  return {kOwnView, kOwnView == RegistryView::k64Bit ? RegistryView::k32Bit : RegistryView::k64Bit};
}

std::unique_ptr<RegistryKey> Win32Registry::OpenLocalMachineKeyIn(RegistryView view,
                                                                  const std::u16string& path) {
  if (view != kOwnView && !RunsOn64BitWindows()) return nullptr;
  const REGSAM viewFlag = ViewFlag(view);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path).c_str(), 0, KEY_ALL_ACCESS | viewFlag, &key) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<Key>(UniqueRegistryKey(key), false, viewFlag);
}

}  // namespace kelvora::platform::win32
