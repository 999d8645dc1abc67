#include "platform/win32/collation_win32.h"

#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "platform/win32/last_error.h"

namespace kelvora::platform::win32 {
namespace {

// UTF-16 text as the system's wide strings see it; both are 16-bit code units on Windows.
const wchar_t* WideData(std::u16string_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return reinterpret_cast<const wchar_t*>(text.data());
}

int WideLength(std::u16string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long");
  return static_cast<int>(text.size());
}

constexpr DWORD kFlags = NORM_IGNORECASE;

}  // namespace

int Win32Collation::CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3.
  return CompareStringW(LOCALE_USER_DEFAULT, kFlags, WideData(a), WideLength(a), WideData(b),
                        WideLength(b)) -
         CSTR_EQUAL;
}

std::string Win32Collation::SortKey(std::u16string_view text) const {
  if (text.empty()) return {};
  // Most keys fit the first guess; a longer one is asked for its size first.
  std::string key(text.size() * 6 + 16, '\0');
  const auto map = [&](int size) {
    return LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kFlags, WideData(text),
                        WideLength(text),
                        size == 0 ? nullptr : reinterpret_cast<LPWSTR>(key.data()), size);
  };
  int written = map(static_cast<int>(key.size()));
  if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    key.resize(static_cast<std::size_t>(map(0)));
    written = map(static_cast<int>(key.size()));
  }
  if (written <= 0) RaiseLastOsError();
  // The key ends with a zero byte, which adds nothing to its order.
  key.resize(static_cast<std::size_t>(written - 1));
  return key;
}

}  // namespace kelvora::platform::win32
