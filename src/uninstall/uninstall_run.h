#pragma once

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/process_list.h"
#include "platform/registry.h"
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
  RemovalView& view;
};

// The program's exit codes.
inline constexpr int kExitRemoved = 0;
inline constexpr int kExitDeclined = 1;  // the user answered No: nothing changed
inline constexpr int kExitRefused = 2;   // the product or another uninstaller runs
inline constexpr int kExitNoList = 3;    // FList.txt missing, unreadable or empty

// The name of the shared record that keeps a second uninstaller from running at the same time.
inline constexpr char16_t kUninstallerInstanceName[] = u"Kelvora Dictionary Uninstaller";

// The whole run of UnInst.exe, from its own folder: the language from Config.INI, the tests
// that refuse, the question, the removal of what FList.txt lists inside the places setup
// writes, the product's registry entries, its own files last, and the last message.
int RunUninstaller(const UninstallServices& services);

}  // namespace kelvora::uninstall
