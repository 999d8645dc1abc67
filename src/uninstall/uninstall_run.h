#pragma once

#include <string_view>

#include "lib/command_line.h"
#include "lib/event_log.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/process_list.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/shared_memory.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "platform/text_files.h"
#include "uninstall/removal_view.h"

namespace kelvora::uninstall {

struct UninstallServices {
  platform::SystemInfo& system;
  platform::FileSystem& files;
  platform::TextFiles& textFiles;
  platform::IniFiles& iniFiles;
  platform::Registry& registry;
  platform::ProcessList& processes;
  platform::MessageBoxes& boxes;
  platform::SharedMemoryNames& sharedMemory;
  platform::Shell& shell;
  platform::Security& security;
  RemovalView& view;
  // An unattended run (/SILENT, /VERYSILENT) asks nothing: whoever started it asked for the
  // removal. `boxes` and `view` are then the ones its mode allows (see uninstaller_command.h).
  lib::RunMode mode = lib::RunMode::kInteractive;
  // Each test, each entry removed or left, and the summary, one line each.
  lib::EventLog& log = lib::EventLog::Nowhere();
};

// The program's exit codes.
inline constexpr int kExitRemoved = 0;
inline constexpr int kExitDeclined = 1;  // the user answered No: nothing changed
inline constexpr int kExitRefused = 2;   // the product or another uninstaller runs
inline constexpr int kExitNoList = 3;    // FList.txt missing, unreadable or empty
inline constexpr int kExitFailed = 4;    // an error of the system ended the run
// A bad switch, or a log that an unattended run cannot create: nothing changed. Windows' own
// ERROR_INVALID_PARAMETER, as setup's unattended runs answer.
inline constexpr int kExitBadSwitch = 87;
// Windows' ERROR_SUCCESS_REBOOT_REQUIRED, in unattended runs: the product is removed but for
// files of it that were in use; the system deletes them when the computer next starts.
inline constexpr int kExitRestartNeeded = 3010;
// Windows' ERROR_ELEVATION_REQUIRED, in every run: the account is not an administrator, or the
// program runs without elevation; nothing was changed.
inline constexpr int kExitElevationRequired = 740;
// Windows' ERROR_INSTALL_FAILURE, in unattended runs: a file, folder or registry entry of the
// product could be neither removed nor marked for the restart; the log names each and why.
inline constexpr int kExitIncomplete = 1603;

// The exit code in plain English, for the log's last line.
std::u16string_view ExitCodeText(int exitCode);

// The name of the shared record that keeps a second uninstaller from running at the same time.
inline constexpr char16_t kUninstallerInstanceName[] = u"Kelvora Dictionary Uninstaller";

// The whole run of UnInst.exe, from its own folder: the language from Config.INI, the tests
// that refuse, the question, the removal of what FList.txt lists inside the places setup
// writes, the product's registry entries, its own files last, and the last message. An
// unattended run skips the question as if Yes were the answer, and its exit code says whether
// the product is gone (0), gone once the computer restarts (3010) or not (1603).
int RunUninstaller(const UninstallServices& services);

}  // namespace kelvora::uninstall
