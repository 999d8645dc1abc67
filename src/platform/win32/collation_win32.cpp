#include "platform/win32/collation_win32.h"

#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

int Win32Collation::CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  const std::wstring wa = Wide(a);
  const std::wstring wb = Wide(b);
  // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3.
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.data(),
                        static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size())) -
         CSTR_EQUAL;
}

}  // namespace kelvora::platform::win32
