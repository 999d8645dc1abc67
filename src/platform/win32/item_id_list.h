#pragma once

// A shell item list (a folder as the shell names it), freed with the COM task allocator.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

struct ItemIdListTraits {
  static LPITEMIDLIST Invalid() { return nullptr; }
  static void Close(LPITEMIDLIST list) { CoTaskMemFree(list); }
};
using UniqueItemIdList = Scoped<LPITEMIDLIST, ItemIdListTraits>;

}  // namespace kelvora::platform::win32
