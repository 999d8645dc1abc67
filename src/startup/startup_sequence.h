#pragma once

#include <optional>
#include <string>

#include "lib/command_line.h"
#include "lib/event_log.h"
#include "lib/setup_state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/file_digests.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/process_list.h"
#include "platform/program_launcher.h"
#include "platform/shared_memory.h"
#include "platform/sleeper.h"
#include "platform/system_info.h"
#include "platform/window_actions.h"
#include "startup/payload_check.h"
#include "startup/startup_dialogs.h"

namespace kelvora::startup {

// How this run was asked for on its command line.
struct RunRequest {
  lib::RunMode mode = lib::RunMode::kInteractive;
  std::u16string commandLine;                // as the system gave it, for the log
  std::optional<lib::SwitchError> error;     // the first unknown switch or malformed value
  std::optional<std::u16string> badLogFile;  // a log file asked for that cannot be written
  // That log file is held open by another program: perhaps another copy of setup writing it.
  bool logFileInUse = false;
  bool help = false;  // /HELP or /?
  // The interface language given on the command line; the language dialog is not shown then.
  std::optional<lib::Language> language;

  bool Unattended() const { return mode != lib::RunMode::kInteractive; }
};

// Everything the start-up sequence reaches outside itself.
struct StartupServices {
  platform::SystemInfo& system;
  platform::FileSystem& files;
  platform::ProcessList& processes;
  platform::IniFiles& iniFiles;
  platform::MessageBoxes& boxes;
  platform::ProgramLauncher& launcher;
  platform::Application& application;
  platform::SharedMemoryNames& sharedMemory;
  platform::WindowActions& windows;
  // The payload's sizes and digests, and the time the check takes.
  platform::FileDigests& digests;
  const platform::Clock& clock;
  // The dialogs and the wizard window; a step whose window is not part of the build (null)
  // is left out, and start-up then ends after the single-instance guard.
  PersianSupportDialog* persianSupport = nullptr;
  LanguageDialog* language = nullptr;
  Wizard* wizard = nullptr;
  // Shown when the payload check takes time in an interactive run; null: never.
  PayloadCheckWindow* payloadCheckWindow = nullptr;
  std::u16string supportEmail;
  RunRequest run;
  lib::EventLog& log = lib::EventLog::Nowhere();
  // Paces the wait for the copy of setup that holds the log file asked for (none: no wait).
  platform::Sleeper* sleeper = nullptr;
};

inline constexpr std::uint32_t kPersianLcid = 1065;
inline constexpr std::uint32_t kMinimumMajorVersion = 5;
inline constexpr int kMinimumScreenWidth = 800;
inline constexpr std::int32_t kInstanceLimit = 1;
// How long a copy whose log file another program holds open waits for another copy of setup to
// be admitted by the guard, and how often it looks.
inline constexpr std::uint32_t kLogHolderWaitMs = 10'000;
inline constexpr std::uint32_t kLogHolderLookMs = 100;

// The whole program: the command line, the start-up sequence, the wizard when start-up
// succeeded, and the exit steps. Answers the process exit code. An interactive run ends with 0
// for every orderly end and with 1 after an error that escaped start-up (shown in a task-modal
// "Application Error" box). An unattended run (/SILENT, /VERYSILENT) shows no box, stops where
// the interactive run would stop, and ends with the system's code for how it ended.
int RunSetupProgram(StartupServices& services);

// The box of setup's switches, shown by /HELP in an interactive run.
platform::MessageBoxRequest HelpMessage(platform::WindowHandle owner);
// The box that names an unknown switch or a malformed value, or a log that cannot be written.
platform::MessageBoxRequest CommandLineMessage(platform::WindowHandle owner,
                                               const std::u16string& text);

}  // namespace kelvora::startup
