// The command lines of setup.exe and UnInst.exe: reading one never fails, and the program's own
// path is dropped alike in every form Windows writes it, whatever follows it.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "lib/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  namespace lib = kelvora::lib;
  const kelvora::platform::ProgramPath program = {
      .full = u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe",
      .shortForm = u"C:\\PROGRA~1\\KELVOR~1\\UnInst.exe"};
  const std::u16string rest = u" " + kelvora::fuzz::Utf16(data, size);
  const auto arguments = lib::SplitCommandLine(u"\"" + program.full + u"\"" + rest, program);
  Require(lib::SplitCommandLine(program.full + rest, program) == arguments);
  Require(lib::SplitCommandLine(program.shortForm + rest, program) == arguments);
  Require(lib::SplitCommandLine(u"UnInst.exe" + rest, program) == arguments);
  // Reading the switches never throws (both are noexcept) and an error names what it refused.
  const auto uninstall = lib::ParseUninstallCommandLine(program.full + rest, program);
  const auto setup = lib::ParseSetupCommandLine(program.full + rest, program);
  Require(uninstall.Valid() || !lib::SwitchErrorLine(*uninstall.error).empty());
  Require(setup.Valid() || !lib::SwitchErrorLine(*setup.error).empty());
  return 0;
}
