#include "platform/win32/system_info_win32.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM context) {
  auto* families = reinterpret_cast<std::vector<std::u16string>*>(context);
  families->push_back(FromWide(font->lfFaceName));
  return 1;
}

class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

std::u16string Win32SystemInfo::ModuleFileName() const {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
  return FromWide(std::wstring_view(buffer, std::min<DWORD>(length, MAX_PATH)));
}

std::uint32_t Win32SystemInfo::MajorVersion() const {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  static_assert(sizeof(OSVERSIONINFOW) == 276);
  // The result is not looked at: a record the call could not fill keeps version 0.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  GetVersionExW(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return info.dwMajorVersion;
}

// In physical pixels, whatever the display scale: the primary display's current mode, which
// does not depend on how aware of the DPI the process is (GetSystemMetrics answers in scaled
// pixels to a process that Windows stretches).
int Win32SystemInfo::PrimaryScreenWidth() const {
  DEVMODEW mode = {};
  mode.dmSize = sizeof(mode);
  if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) &&
      (mode.dmFields & DM_PELSWIDTH) != 0 && mode.dmPelsWidth > 0) {
    return static_cast<int>(mode.dmPelsWidth);
  }
  return GetSystemMetrics(SM_CXSCREEN);
}

std::vector<std::u16string> Win32SystemInfo::FontFamilies() const {
  std::vector<std::u16string> families;
  const ScreenDc dc;
  LOGFONTW query = {};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc.Get(), &query, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

bool Win32SystemInfo::IsLocaleInstalled(std::uint32_t lcid) const {
  return IsValidLocale(lcid, LCID_INSTALLED) != FALSE;
}

}  // namespace kelvora::platform::win32
