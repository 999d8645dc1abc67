#pragma once

// The registry under HKEY_LOCAL_MACHINE as the tests see it, through the raw API: what is
// stored, and keys of the tests' own that go with their owner.
#include <windows.h>

#include <optional>
#include <source_location>
#include <string>

namespace kelvora::wintest {

// A value as stored: its type and its data, every UTF-16 unit of it (a terminating NUL
// included when one was stored).
struct StoredValue {
  DWORD type = REG_NONE;
  std::wstring data;
};

// Nothing when the key or the value is missing.
std::optional<StoredValue> ReadStoredValue(const std::wstring& keyPath, const wchar_t* name);
// The number a value holds: nothing unless it is a REG_DWORD of exactly 4 bytes.
std::optional<DWORD> StoredDword(const StoredValue& value);
bool KeyExists(const std::wstring& keyPath);
// Writes a REG_SZ value, creating the key when missing. Throws StepError when it cannot.
void SetStoredString(const std::wstring& keyPath, const wchar_t* name, const std::wstring& value,
                     std::source_location where = std::source_location::current());
// Deletes the key with everything below it; no error when it is not there.
void DeleteKeyTree(const std::wstring& keyPath) noexcept;
// Deletes one value of a key; no error when it is not there.
void DeleteStoredValue(const std::wstring& keyPath, const wchar_t* name) noexcept;

// A key path of the test's own: everything at and below it is deleted when the owner goes.
class OwnKeyTree {
 public:
  explicit OwnKeyTree(std::wstring path) : path_(std::move(path)) {}
  ~OwnKeyTree() { DeleteKeyTree(path_); }
  OwnKeyTree(const OwnKeyTree&) = delete;
  OwnKeyTree& operator=(const OwnKeyTree&) = delete;
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// Creates a volatile key (kept in memory only, gone at the restart). Throws StepError when it
// cannot.
void CreateVolatileKey(const std::wstring& keyPath,
                       std::source_location where = std::source_location::current());

}  // namespace kelvora::wintest
