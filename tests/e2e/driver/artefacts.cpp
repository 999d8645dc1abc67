/*
 * Turns a caller's label into a .bmp path inside the artefact folder and writes captured screen
 * pixels there. Both SaveScreenshot forms resolve and create the folder first, so a folder that
 * cannot be made throws before the screen is captured.
 */
#include "driver/artefacts.h"

#include <windows.h>

#include <string>

#include "driver/driver_error.h"
#include "driver/screen_image.h"
#include "support/folders.h"

namespace kelvora::e2e {
namespace {

std::wstring FileNameFrom(std::wstring_view name) {
  std::wstring file(name);
  for (wchar_t& c : file) {
    // Control characters are caught by the range test, the reserved ones by the lookup: "a/b:c"
    // becomes "a_b_c".
    if (c < L' ' || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) {
      c = L'_';
    }
  }
  return file;
}

std::filesystem::path ConfiguredFolder() {
  const DWORD size = GetEnvironmentVariableW(L"KELVORA_ARTEFACTS", nullptr, 0);
  if (size == 0) return test_support::ProgramFolder() + L"artefacts";
  std::wstring value(size, L'\0');
  // The measuring call counts the terminating null and this one does not, so the resize trims it:
  // "C:\out" measures 7 and ends as 6.
  value.resize(GetEnvironmentVariableW(L"KELVORA_ARTEFACTS", value.data(), size));
  return value;
}

}  // namespace

std::filesystem::path ArtefactFolder() {
  const std::filesystem::path folder = ConfiguredFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw DriverError("cannot create " + Utf8(folder.wstring()), 0);
  return folder;
}

std::filesystem::path SaveScreenshot(std::wstring_view name) {
  const std::filesystem::path file = ArtefactFolder() / (FileNameFrom(name) + L".bmp");
  SaveBmp(CaptureScreen(), file);
  return file;
}

std::filesystem::path SaveScreenshot(std::wstring_view name, const RECT& area) {
  const std::filesystem::path file = ArtefactFolder() / (FileNameFrom(name) + L".bmp");
  SaveBmp(CaptureScreen(area), file);
  return file;
}

}  // namespace kelvora::e2e
