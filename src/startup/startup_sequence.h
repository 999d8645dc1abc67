#pragma once

#include <string>

#include "lib/setup_state.h"
#include "platform/application.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/process_list.h"
#include "platform/program_launcher.h"
#include "platform/shared_memory.h"
#include "platform/system_info.h"
#include "platform/window_actions.h"
#include "startup/startup_dialogs.h"

namespace kelvora::startup {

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
  // The dialogs and the wizard window; a step whose window is not part of the build (null)
  // is left out, and start-up then ends after the single-instance guard.
  PersianSupportDialog* persianSupport = nullptr;
  LanguageDialog* language = nullptr;
  Wizard* wizard = nullptr;
  std::u16string supportEmail;
};

inline constexpr std::uint32_t kPersianLcid = 1065;
inline constexpr std::uint32_t kMinimumMajorVersion = 5;
inline constexpr int kMinimumScreenWidth = 800;
inline constexpr std::int32_t kInstanceLimit = 1;

// The whole program: the start-up sequence, the wizard when start-up succeeded, and the exit
// steps. Answers the process exit code: 0 for every orderly end, 1 after an error that escaped
// start-up (shown in a task-modal "Application Error" box).
int RunSetupProgram(StartupServices& services);

}  // namespace kelvora::startup
