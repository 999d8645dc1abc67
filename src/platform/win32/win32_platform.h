#pragma once

#include <memory>
#include <string>

#include "platform/program_path.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/calendar_win32.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/disk_space_win32.h"
#include "platform/win32/dll_loader_win32.h"
#include "platform/win32/file_digests_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/folder_dialog_win32.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/log_files_win32.h"
#include "platform/win32/message_boxes_win32.h"
#include "platform/win32/process_list_win32.h"
#include "platform/win32/program_launcher_win32.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/security_win32.h"
#include "platform/win32/shared_memory_win32.h"
#include "platform/win32/shell_starter_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/sleeper_win32.h"
#include "platform/win32/system_info_win32.h"
#include "platform/win32/text_files_win32.h"
#include "platform/win32/window_actions_win32.h"

namespace kelvora::platform::win32 {

// Process-wide preparation before anything else runs: the program's own folder leaves the
// DLL search order (the payload beside it ships libraries of its own).
void PrepareProcess();

// The process's whole command line, as the system keeps it: the program's path first.
std::u16string ProcessCommandLine();
// The running program's own path, as its command line may start: the module's full path and
// its short form (both empty when the system cannot tell; never throws).
ProgramPath ProcessProgramPath() noexcept;

// The adapters of the real system, created once by the entry point.
struct Win32Platform {
  Win32Platform() = default;
  // For a run with nobody at the screen: the application window is never shown.
  explicit Win32Platform(ApplicationWindow window) : application(window) {}

  // COM serves the shell links on this, the GUI thread, for the program's whole life.
  ComApartment com;
  Win32SystemInfo system;
  Win32FileSystem files;
  Win32FileDigests digests;
  Win32ProcessList processes;
  Win32IniFiles iniFiles;
  Win32MessageBoxes boxes;
  Win32ProgramLauncher launcher;
  Win32SharedMemoryNames sharedMemory;
  Win32WindowActions windows;
  Win32Shell shell;
  Win32Security security;
  Win32DiskSpace disks;
  Win32TextFiles textFiles;
  Win32Collation collation;
  Win32Registry registry;
  Win32FolderDialog folderDialog;
  // What registers COM servers: the shell starts the registration tool, the loader tests the
  // server for its registration entry point.
  Win32ShellStarter shellStarter;
  Win32DllLoader dlls;
  Win32Sleeper sleeper;
  Win32Clock clock;
  Win32Calendar calendar;
  Win32LogFiles logFiles;
  Win32ArchiveFactory archives;
  Win32Application application;
};

}  // namespace kelvora::platform::win32
