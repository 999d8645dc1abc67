#include "lib/regsvr32_registration.h"

#include <memory>

#include "lib/run_and_wait.h"
#include "lib/shell_folders.h"

// The rules of both routines:
// - The DLL is loaded into this process by its full path. One that cannot be loaded, or that
//   lacks the export "DllRegisterServer", is passed over: nothing runs and the answer is true.
//   Unregistering tests for that same export, not for the unregistration entry point.
// - Otherwise "regsvr32" runs with " /i /s \"<path>\"" (or " /u /s \"<path>\"") in the DLL's
//   folder enclosed in double quotes, and is waited for; how it ended is not examined, and
//   neither is whether it could be started at all.
// - The tool is started by its full path in the system folder as this process sees it (for a
//   32-bit program on 64-bit Windows that is SysWOW64, whose regsvr32 registers 32-bit
//   servers). A bare name would be looked for in setup's own folder first, where anybody who
//   could write into a download folder may have put a program of that name; it would then run
//   with setup's rights in place of the system's tool. A system folder that cannot be read
//   starts nothing.
// - The DLL stays loaded until the tool has ended, and is unloaded on every path.
// - The answer is false only when an error was raised meanwhile (a fault while the DLL loaded
//   or initialised, for instance); it is caught here and goes no further.
namespace kelvora::lib {
namespace {

constexpr char kRegistrationExport[] = "DllRegisterServer";
constexpr char16_t kToolFile[] = u"regsvr32.exe";
constexpr char16_t kRegisterSwitches[] = u" /i /s \"";
constexpr char16_t kUnregisterSwitches[] = u" /u /s \"";

// The folder of a file path without its trailing backslash, except a drive's root, which keeps
// it ("C:\\x.dll" -> "C:\\", "C:\\Windows\\x.dll" -> "C:\\Windows"); empty for a bare name.
std::u16string FolderOf(const std::u16string& path) {
  const std::size_t end = path.find_last_of(u"\\:");
  if (end == std::u16string::npos) return {};
  // The backslash goes unless it follows a drive's colon or another backslash.
  if (end > 0 && path[end] == u'\\' && path[end - 1] != u':' && path[end - 1] != u'\\') {
    return path.substr(0, end);
  }
  return path.substr(0, end + 1);
}

std::u16string Quoted(const std::u16string& text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + string + literal.
  std::u16string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back(u'"');
  quoted.append(text);
  quoted.push_back(u'"');
  return quoted;
}

}  // namespace

std::u16string Regsvr32Registration::ToolPath() const {
  if (folders_.SystemDirectory().empty()) return {};
  return GetSystemDir(folders_) + kToolFile;
}

bool Regsvr32Registration::RegisterServer(const std::u16string& dllPath) {
  return Run(dllPath, kRegisterSwitches);
}

bool Regsvr32Registration::UnregisterServer(const std::u16string& dllPath) {
  return Run(dllPath, kUnregisterSwitches);
}

bool Regsvr32Registration::Run(const std::u16string& dllPath, const std::u16string& switches) {
  try {
    const std::unique_ptr<platform::LoadedDll> dll = dlls_.Load(dllPath);
    if (dll && dll->HasExport(kRegistrationExport)) {
      RunAndWait(application_, shell_, ToolPath(), switches + dllPath + u'"',
                 Quoted(FolderOf(dllPath)));
    }
    return true;
  } catch (...) {
    // The DLL, if loaded, has been unloaded by now, as the error left its scope.
    return false;
  }
}

}  // namespace kelvora::lib
