#pragma once

// A payload folder as the distributor ships it: setup.exe with the files it requires beside
// it, in a fresh temporary folder that goes away with its owner.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/folders.h"

namespace kelvora::e2e {

// The files setup.exe requires beside itself. "setup.ini" is written as "Setup.ini": the
// check must not care about letter case, as the file system does not.
inline constexpr std::array<std::wstring_view, 10> kPayloadFiles = {
    L"KData.pak", L"unrar.dll", L"KCore.pak", L"CompMod.pak", L"GdiPlus.dll",
    L"setup.ini", L"Farsi.exe", L"la_fa.txt", L"la_en.txt",   L"msvcr71.dll"};

// A configuration setup.exe accepts.
inline constexpr std::string_view kUsableSetupIni =
    "[Setup]\r\n"
    "AppName=Kelvora Dictionary\r\n"
    "LinkExe=Kelvora.exe\r\n"
    "ReqFreeSpace=600\r\n";

struct PayloadOptions {
  // Names out of kPayloadFiles to leave out.
  std::vector<std::wstring> omit = {};
  // The bytes of Setup.ini; unset: kUsableSetupIni.
  std::optional<std::string> setupIni = {};
  // The bytes of other payload files, by their name in kPayloadFiles ("la_en.txt", say).
  std::map<std::wstring, std::string, std::less<>> contents = {};
};

class PayloadFolder {
 public:
  // Lays the folder out: copies of setup.exe and unrar.dll from beside the test program, the
  // other files with small stand-in contents. Throws when a file cannot be laid out, or when
  // `omit` names a file that is not part of the payload (a mistyped test).
  explicit PayloadFolder(const PayloadOptions& options = {});

  // With a trailing backslash.
  const std::wstring& Folder() const { return folder_.Path(); }
  std::wstring SetupExe() const { return folder_ / L"setup.exe"; }

 private:
  test_support::TempFolder folder_;
};

// `text` as a UTF-16 little-endian file with its byte-order mark, as Notepad saves "Unicode".
std::string Utf16FileBytes(std::u16string_view text);

}  // namespace kelvora::e2e
