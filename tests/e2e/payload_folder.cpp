/*
 * Builds a payload folder on disk for setup.exe to run from, with contents a test can steer file
 * by file. The constructor checks the names in the options before it copies anything, then hands
 * each listed file that is not omitted to LayOut, which picks one source for its bytes.
 * Utf16FileBytes stands apart and turns text into bytes a test can pass as file contents.
 */
#include "payload_folder.h"

#include <algorithm>

#include "driver/driver_error.h"
#include "support/files.h"

namespace kelvora::e2e {
namespace {

// Files whose contents setup.exe may use: real copies. The rest only need to be present.
bool IsCopiedFromBuild(std::wstring_view name) { return name == L"unrar.dll"; }

// The order of the branches decides: setup.ini takes its bytes from setupIni, and contents comes
// before the build's copy, so a test can replace unrar.dll with its own bytes.
void LayOut(const std::wstring& folder, std::wstring_view name, const PayloadOptions& options) {
  const std::wstring file = folder + std::wstring(name);
  if (name == L"setup.ini") {
    test_support::WriteBytes(folder + L"Setup.ini",
                             options.setupIni.value_or(std::string(kUsableSetupIni)));
  } else if (const auto given = options.contents.find(name); given != options.contents.end()) {
    test_support::WriteBytes(file, given->second);
  } else if (IsCopiedFromBuild(name)) {
    test_support::CopyFromProgramFolder(name, file);
  } else {
    test_support::WriteBytes(file, "stand-in payload file " + Utf8(name) + "\r\n");
  }
}

// Letter case counts here: "setup.ini" is known, "Setup.ini" throws.
void RequireKnownNames(const std::vector<std::wstring>& names) {
  for (const std::wstring& name : names) {
    if (std::find(kPayloadFiles.begin(), kPayloadFiles.end(), name) == kPayloadFiles.end()) {
      throw DriverError("not a payload file: " + Utf8(name), 0);
    }
  }
}

}  // namespace

PayloadFolder::PayloadFolder(const PayloadOptions& options) : folder_(L"kelvora-payload") {
  RequireKnownNames(options.omit);
  for (const auto& [name, bytes] : options.contents) RequireKnownNames({name});
  test_support::CopyFromProgramFolder(L"setup.exe", SetupExe());
  for (const std::wstring_view name : kPayloadFiles) {
    if (std::find(options.omit.begin(), options.omit.end(), name) == options.omit.end()) {
      LayOut(Folder(), name, options);
    }
  }
}

std::string Utf16FileBytes(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  // Low byte first: U+0627 becomes 27 06.
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace kelvora::e2e
