/*
 * Answers questions about system folders and writes shortcuts, all through the platform::Shell
 * passed in. Folder paths come back as the shell gives them, except the system folder, which gains
 * a trailing backslash if it lacks one.
 */
#include "lib/shell_folders.h"

#include "lib/path_text.h"

namespace kelvora::lib {
namespace {

std::u16string LinkFileName(const platform::Shell& shell, const std::u16string& linkPath,
                            bool onCommonDesktop) {
  if (!onCommonDesktop) return linkPath;
  // No separator is added: the callers' link paths begin with their own backslash.
  return GetSpecialFolder(shell, platform::csidl::kCommonDesktopDirectory) + linkPath;
}

}  // namespace

std::u16string GetSpecialFolder(const platform::Shell& shell, int csidl) {
  return shell.SpecialFolderPath(csidl);
}

std::u16string GetSystemDir(const platform::Shell& shell) {
  // An unknown system folder comes back as "\", not empty, which is why
  // Regsvr32Registration::ToolPath tests SystemDirectory itself first.
  return IncludeTrailingBackslash(shell.SystemDirectory());
}

char16_t GetWindowsDrive(const platform::Shell& shell) {
  const std::u16string folder = shell.WindowsDirectory();
  return folder.empty() ? u'\0' : folder.front();
}

void CreateShortcut(platform::Shell& shell, const std::u16string& targetPath,
                    const std::u16string& description, const std::u16string& arguments,
                    const std::u16string& linkPath, bool onCommonDesktop) {
  // Save comes last because it writes out what the setters have stored. For the target
  // "C:\App\x.exe" the working directory is "C:\App\", backslash included.
  const std::unique_ptr<platform::ShellLink> link = shell.CreateShellLink();
  link->SetArguments(arguments);
  link->SetDescription(description);
  link->SetPath(targetPath);
  link->SetWorkingDirectory(ExtractFilePath(targetPath));
  link->Save(LinkFileName(shell, linkPath, onCommonDesktop));
}

}  // namespace kelvora::lib
