#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/log_file.h"
#include "platform/program_path.h"
#include "uninstall/uninstall_run.h"

namespace kelvora::uninstall {

// The log that /LOG alone asks for, a new file in the temporary folder, is named after this, the
// local time and the process: "Kelvora Dictionary Uninstall <YYYY-MM-DD hh-mm-ss> <id>.log".
inline constexpr char16_t kUninstallerLogName[] = u"Kelvora Dictionary Uninstall";

// UnInst.exe as it was started: its whole command line (program path first, told apart from the
// switches by `program`, its own path) read for its switches, the log they ask for, the boxes
// and the window the run's mode allows, the run with any error it raises, and the exit code as
// the log's last line. `services` holds the real boxes and the progress window; the run's mode
// and log are set here.
//
// A bad switch ends the run with kExitBadSwitch in every mode, after its box (logged instead
// in an unattended run). A log that cannot be created ends an unattended run with
// kExitBadSwitch and an interactive one, after its box, with kExitFailed; either way before
// anything is removed.
int RunUninstallerCommand(std::u16string_view commandLine, const platform::ProgramPath& program,
                          const UninstallServices& services, platform::LogFiles& logFiles,
                          const platform::Clock& clock);

}  // namespace kelvora::uninstall
